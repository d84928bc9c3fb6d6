#include "game/autoplay/Autoplayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "input/UserInput.h"
#include "math/Angles.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/ui/EventSystem.h"

namespace NewGame {

namespace {

// Aims stay this far inside the cone, so that rounding never takes one over its edge.
constexpr float kConeInset = 0.25f;
// Two aims this close count as the same one.
constexpr float kSameAim = 0.2f;
constexpr int kDragFrames = 8;
constexpr int kHoldFrames = 2;
// Below this speed a ball counts as resting (world units per second).
constexpr float kRestingSpeed = 0.2f;
constexpr double kRestingFor = 1.0;
// The magazine is fired with what it holds once the shot has run this long.
constexpr double kSettleTimeout = 10;
// With nothing loaded for this long, no ball is coming back.
constexpr double kNoReturnTimeout = 30;
constexpr double kLevelLoadTimeout = 30;
constexpr double kNoCannonTimeout = 10;
// A miss nearer than this is refined before the other restraints are tried.
constexpr float kNearMiss = 1.0f;
// Where the search looks around the best aim so far, in degrees, in this order.
constexpr float kOffsets[] = {0, 1, -1, 2, -2, 0.5f, -0.5f, 3.5f, -3.5f, 6, -6, 10, -10};

float Distance(math::Vec2 a, math::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

engine::Vec3 MuzzleOf(const PipeCannon& cannon) {
    if (engine::GameObject* pipe = cannon.cannonObj.get()) return pipe->transform()->position();
    return cannon.transform()->position();
}

struct Cone {
    float lo, hi;  // the accepted angles, bounds included
    float Clamp(float a) const {
        if (hi - lo < 2 * kConeInset) return Middle();
        return std::clamp(a, lo + kConeInset, hi - kConeInset);
    }
    float Middle() const { return (lo + hi) / 2; }
};

Cone ConeOf(const PipeCannon& cannon) {
    return {cannon.initialAngle + cannon.angleRange.x, cannon.initialAngle + cannon.angleRange.y};
}

// The angle the cannon reads from a pointer at `screen`, worked out the way the cannon does.
std::optional<float> CannonAngleAt(const engine::Camera& camera, engine::Vec3 muzzle,
                                   math::Vec2 screen) {
    float depth = (camera.nearClipPlane + camera.farClipPlane) * 0.5f;
    engine::Vec3 v = camera.ScreenToWorldPoint({screen.x, screen.y, depth}) - muzzle;
    if (v.Length() <= 0.00001f) return std::nullopt;
    return std::atan2(v.y, v.x) * math::kRadToDeg;
}

// A press at `screen` reaches the full-screen touch surface, not a button above it.
bool ReachesTheTouchSurface(math::Vec2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return true;
    engine::PointerEventData data;
    data.position = screen;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(data, hits);
    if (hits.empty()) return true;
    engine::GameObject* top = hits.front().gameObject.get();
    for (engine::GameObject* handler :
         {engine::events::FindHandler<engine::IPointerDownHandler>(top),
          engine::events::FindHandler<engine::IPointerClickHandler>(top)})
        if (handler && !handler->GetComponent<UserInput>()) return false;
    return true;
}

}  // namespace

Autoplayer::Autoplayer(engine::InputSystem& input, AutoplayLimits limits)
    : input_(input), limits_(limits) {
    phaseStart_ = engine::Time::timeAsDouble();
}

Autoplayer::~Autoplayer() = default;

void Autoplayer::BeforeFrame() {
    if (finished_) return;
    double now = engine::Time::timeAsDouble();
    GameManager* manager = Main::GameManager();
    Level* shown = manager ? manager->CurrentLevel() : nullptr;
    if (phase_ == Phase::WaitForLevel) {
        if (shown && shown != level_.get()) {
            StartLevel(*shown);
        } else if (now - phaseStart_ > kLevelLoadTimeout) {
            Fail("no level was loaded");
        }
        return;
    }
    Level* level = level_.get();
    if (!level || level != shown) return FinishLevel(false, "it was reloaded before completion");
    WatchBalls();
    if (level->CurrentState() == Level::State::Completed) return FinishLevel(true, {});
    if (level->CurrentState() == Level::State::Failed) return FinishLevel(false, "it failed");
    if (now - levelStart_ > limits_.maxSecondsPerLevel)
        return FinishLevel(false, fmt::format("not completed within {:.0f} s of game time",
                                              limits_.maxSecondsPerLevel));
    if (phase_ == Phase::WaitForMagazine) AwaitMagazine(now);
    if (phase_ == Phase::Aiming) SendPointerStep(now);
    if (phase_ == Phase::Volley) AwaitVolley(now);
}

void Autoplayer::AwaitMagazine(double now) {
    PipeCannon* cannon = cannon_.get();
    if (!cannon) {
        if (now - phaseStart_ > kNoCannonTimeout)
            FinishLevel(false, "it has restraints to break and no cannon");
    } else if (MagazineReady()) {
        if (current_.shots >= limits_.maxShotsPerLevel)
            return FinishLevel(
                false, fmt::format("not completed within {} shots", limits_.maxShotsPerLevel));
        StartShot();
    } else if (cannon->MagazineQueue().empty() && !cannon->IsShooting() &&
               now - phaseStart_ > kNoReturnTimeout) {
        FinishLevel(false, "no ball came back to the cannon");
    }
}

void Autoplayer::SendPointerStep(double now) {
    PointerStep step = steps_.front();
    steps_.pop_front();
    if (step.kind == PointerStep::Kind::Press) input_.PointerDown(step.at);
    if (step.kind == PointerStep::Kind::Move) input_.PointerMove(step.at);
    if (step.kind == PointerStep::Kind::Release) input_.PointerUp(step.at);
    pointerHeld_ = step.kind != PointerStep::Kind::Release;
    if (!steps_.empty()) return;
    phase_ = Phase::Volley;
    phaseStart_ = now;
    sawVolley_ = false;
}

void Autoplayer::AwaitVolley(double now) {
    const PipeCannon* cannon = cannon_.get();
    bool shooting = cannon && cannon->IsShooting();
    sawVolley_ = sawVolley_ || shooting;
    // A volley starts in the frame after the release; one that never starts is over.
    if (sawVolley_ ? shooting : now - phaseStart_ <= 0.5) return;
    phase_ = Phase::WaitForMagazine;
    phaseStart_ = now;
    calmSince_ = -1;
}

void Autoplayer::StartLevel(Level& level) {
    level_ = &level;
    cannon_ = level.GetComponentInChildren<PipeCannon>();
    current_ = {};
    current_.name = level.gameObject()->name();
    if (GameManager* manager = Main::GameManager())
        current_.index = manager->GetPlayData().levelIndex;
    levelStart_ = phaseStart_ = engine::Time::timeAsDouble();
    calmSince_ = -1;
    steps_.clear();
    lastAimPoint_.reset();
    phase_ = Phase::WaitForMagazine;
}

void Autoplayer::FinishLevel(bool completed, std::string reason) {
    if (pointerHeld_ && lastAimPoint_) input_.PointerUp(*lastAimPoint_);
    pointerHeld_ = false;
    // A shot still being aimed was never fired.
    if (phase_ == Phase::Aiming && !current_.aims.empty()) {
        current_.aims.pop_back();
        --current_.shots;
        --totalShots_;
    }
    steps_.clear();
    current_.completed = completed;
    current_.reason = std::move(reason);
    current_.seconds = engine::Time::timeAsDouble() - levelStart_;
    ++levelsPlayed_;
    Keep(current_);
    if (!completed) return Fail({});
    int wanted = limits_.levels;
    if (wanted <= 0) {
        GameManager* manager = Main::GameManager();
        const LevelTable* table = manager ? manager->CurrentLevelTable() : nullptr;
        wanted = table ? std::max(1, table->Count()) : 1;
    }
    if (levelsPlayed_ >= wanted) {
        phase_ = Phase::Done;
        finished_ = true;
        return;
    }
    phase_ = Phase::WaitForLevel;
    phaseStart_ = engine::Time::timeAsDouble();
}

void Autoplayer::Fail(std::string reason) {
    if (!reason.empty()) {
        AutoplayLevelReport report;
        report.name = "(none)";
        report.reason = std::move(reason);
        Keep(std::move(report));
    }
    ++failures_;
    phase_ = Phase::Done;
    finished_ = true;
}

void Autoplayer::Keep(AutoplayLevelReport report) {
    reports_.push_back(std::move(report));
    if (reports_.size() > kKeptReports) reports_.pop_front();
    if (onLevelDone) onLevelDone(reports_.back());
}

void Autoplayer::WatchBalls() {
    if (current_.aims.empty() || !level_) return;
    AutoplayShot& shot = current_.aims.back();
    shot.restraintsBroken = BrokenRestraints() - brokenBefore_;
    BallManager* balls = level_->ballManagerRef();
    if (!balls) return;
    std::vector<math::Vec2> holding = HoldingRestraints();
    for (const engine::Ref<BallBase>& ref : balls->AllBalls()) {
        const BallBase* ball = ref.get();
        if (!ball || ball->IsQueued) continue;
        math::Vec2 at = ball->transform()->position().xy();
        for (math::Vec2 restraint : holding)
            shot.closestApproach = std::min(shot.closestApproach, Distance(at, restraint));
    }
}

bool Autoplayer::MagazineReady() {
    const PipeCannon& cannon = *cannon_.get();
    if (cannon.MagazineQueue().empty() || cannon.IsShooting()) return false;
    double now = engine::Time::timeAsDouble();
    bool allLoaded = true, allResting = true;
    if (BallManager* balls = level_->ballManagerRef()) {
        for (const engine::Ref<BallBase>& ref : balls->AllBalls()) {
            const BallBase* ball = ref.get();
            if (!ball || ball->IsQueued) continue;
            allLoaded = false;
            const engine::Rigidbody2D* body = ball->RB2D();
            if (body && body->velocity().Length() > kRestingSpeed) allResting = false;
        }
    }
    if (allLoaded) return true;
    if (!allResting) {
        calmSince_ = -1;
    } else if (calmSince_ < 0) {
        calmSince_ = now;
    }
    return (calmSince_ >= 0 && now - calmSince_ >= kRestingFor) ||
           now - phaseStart_ > kSettleTimeout;
}

void Autoplayer::StartShot() {
    const PipeCannon& cannon = *cannon_.get();
    float angle = ChooseAngle();
    std::optional<math::Vec2> target = ScreenPointFor(angle);
    if (!target) {
        angle = ConeOf(cannon).Middle();
        target = ScreenPointFor(angle);
    }
    if (!target) return FinishLevel(false, "no point on the screen aims the cannon");
    math::Vec2 from =
        lastAimPoint_.value_or(ScreenPointFor(ConeOf(cannon).Middle()).value_or(*target));
    steps_.push_back({PointerStep::Kind::Press, from});
    for (int i = 1; i <= kDragFrames; ++i)
        steps_.push_back({PointerStep::Kind::Move,
                          math::Vec2::Lerp(from, *target, float(i) / float(kDragFrames))});
    for (int i = 0; i < kHoldFrames; ++i) steps_.push_back({PointerStep::Kind::Move, *target});
    steps_.push_back({PointerStep::Kind::Release, *target});
    lastAimPoint_ = target;
    AutoplayShot shot;
    shot.angle = angle;
    current_.aims.push_back(shot);
    ++current_.shots;
    ++totalShots_;
    brokenBefore_ = BrokenRestraints();
    phase_ = Phase::Aiming;
}

float Autoplayer::ChooseAngle() const {
    const PipeCannon& cannon = *cannon_.get();
    Cone cone = ConeOf(cannon);
    engine::Vec3 muzzle = MuzzleOf(cannon);
    std::vector<math::Vec2> holding = HoldingRestraints();
    std::sort(holding.begin(), holding.end(), [&](math::Vec2 a, math::Vec2 b) {
        return Distance(a, muzzle.xy()) < Distance(b, muzzle.xy());
    });
    std::vector<float> priors;
    for (math::Vec2 r : holding) priors.push_back(PriorAngle(r));
    const std::vector<AutoplayShot>& history = current_.aims;
    if (history.empty()) return priors.empty() ? cone.Middle() : priors.front();

    auto tries = [&history](float a) {
        return std::count_if(history.begin(), history.end(), [a](const AutoplayShot& s) {
            return std::abs(s.angle - a) < kSameAim;
        });
    };
    // The best aim is the one that broke most, then came nearest; later shots win ties.
    const AutoplayShot* best = &history.front();
    for (const AutoplayShot& s : history)
        if (s.restraintsBroken > best->restraintsBroken ||
            (s.restraintsBroken == best->restraintsBroken &&
             s.closestApproach <= best->closestApproach))
            best = &s;
    bool nearMiss = best->restraintsBroken > 0 || best->closestApproach < kNearMiss;
    auto untriedPrior = [&]() -> std::optional<float> {
        for (float p : priors)
            if (tries(p) == 0) return p;
        return std::nullopt;
    };
    if (!nearMiss)
        if (auto p = untriedPrior()) return *p;
    for (float offset : kOffsets) {
        float a = cone.Clamp(best->angle + offset);
        if (tries(a) < (offset == 0 ? 2 : 1)) return a;
    }
    if (auto p = untriedPrior()) return *p;
    // Everything near the best has been tried: the widest gap between tried aims.
    float widest = cone.Middle(), widestGap = -1;
    for (float a = cone.lo + kConeInset; a <= cone.hi - kConeInset; a += 0.25f) {
        float gap = 1e9f;
        for (const AutoplayShot& s : history) gap = std::min(gap, std::abs(s.angle - a));
        if (gap > widestGap) {
            widestGap = gap;
            widest = a;
        }
    }
    return widest;
}

float Autoplayer::PriorAngle(math::Vec2 target) const {
    const PipeCannon& cannon = *cannon_.get();
    engine::Vec3 muzzle = MuzzleOf(cannon);
    float angle = std::atan2(target.y - muzzle.y, target.x - muzzle.x) * math::kRadToDeg;
    return ConeOf(cannon).Clamp(angle);
}

std::optional<math::Vec2> Autoplayer::ScreenPointFor(float angle) const {
    const engine::Camera* camera = engine::Camera::Main();
    const PipeCannon* cannon = cannon_.get();
    if (!camera || !cannon) return std::nullopt;
    // The cannon reads the pointer on the plane halfway between the clip planes; the aim point
    // is where the line from the pipe at `angle` crosses that plane, seen on the screen.
    float depth = (camera->nearClipPlane + camera->farClipPlane) * 0.5f;
    engine::Vec3 eye = camera->transform()->position();
    engine::Vec3 forward = camera->transform()->forward();
    if (std::abs(forward.z) < 1e-4f) return std::nullopt;
    engine::Vec3 plane = eye + forward * depth;
    auto onPlane = [&](math::Vec2 xy) {
        float z =
            plane.z - (forward.x * (xy.x - plane.x) + forward.y * (xy.y - plane.y)) / forward.z;
        return engine::Vec3{xy.x, xy.y, z};
    };
    engine::Vec3 muzzle = MuzzleOf(*cannon);
    math::Vec2 way{std::cos(angle / math::kRadToDeg), std::sin(angle / math::kRadToDeg)};
    math::Vec2 start = camera->WorldToScreenPoint(onPlane(muzzle.xy())).xy();
    math::Vec2 step = camera->WorldToScreenPoint(onPlane(muzzle.xy() + way)).xy() - start;
    float pixelsPerUnit = step.Length();
    if (pixelsPerUnit < 1e-6f) return std::nullopt;
    // Along the screen ray, the stretch that stays well inside the screen.
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    float shorter = std::min(width, height), margin = 0.08f * shorter;
    float tLo = 30 / pixelsPerUnit, tHi = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        float s = axis ? start.y : start.x, d = axis ? step.y : step.x;
        float lo = margin, hi = (axis ? height : width) - margin;
        if (std::abs(d) < 1e-6f) {
            if (s < lo || s > hi) return std::nullopt;
            continue;
        }
        float t1 = (lo - s) / d, t2 = (hi - s) / d;
        tLo = std::max(tLo, std::min(t1, t2));
        tHi = std::min(tHi, std::max(t1, t2));
    }
    if (tLo > tHi) return std::nullopt;
    float t = std::min(tHi, std::max(tLo, 0.3f * shorter / pixelsPerUnit));
    Cone cone = ConeOf(*cannon);
    for (int attempt = 0; attempt < 6; ++attempt, t = tLo + (t - tLo) * 0.5f) {
        math::Vec2 at = start + step * t;
        std::optional<float> read = CannonAngleAt(*camera, muzzle, at);
        if (read && *read >= cone.lo && *read <= cone.hi && ReachesTheTouchSurface(at)) return at;
    }
    return std::nullopt;
}

std::vector<math::Vec2> Autoplayer::HoldingRestraints() const {
    std::vector<math::Vec2> holding;
    const Level* level = level_.get();
    const GimmickManager* gimmicks = level ? level->gimmickManagerRef() : nullptr;
    if (!gimmicks) return holding;
    for (const engine::Ref<RagdollRestraint>& ref : gimmicks->RagdollRestraints())
        if (const RagdollRestraint* r = ref.get(); r && !r->IsDestroyed())
            holding.push_back(r->transform()->position().xy());
    return holding;
}

int Autoplayer::BrokenRestraints() const {
    const Level* level = level_.get();
    const GimmickManager* gimmicks = level ? level->gimmickManagerRef() : nullptr;
    if (!gimmicks) return 0;
    int broken = 0;
    for (const engine::Ref<RagdollRestraint>& ref : gimmicks->RagdollRestraints())
        if (const RagdollRestraint* r = ref.get(); !r || r->IsDestroyed()) ++broken;
    return broken;
}

std::string Autoplayer::Describe(const AutoplayLevelReport& report) {
    std::string line = fmt::format(
        "level {:3} {:<16} {:3} shots {:8.1f} s  {}", report.index, report.name, report.shots,
        report.seconds, report.completed ? "completed" : "NOT COMPLETED: " + report.reason);
    if (!report.completed && !report.aims.empty()) {
        line += "\n    aims tried (degrees, restraints broken, nearest miss):";
        for (const AutoplayShot& s : report.aims)
            line +=
                fmt::format(" {:.2f}/{}/{:.2f}", s.angle, s.restraintsBroken, s.closestApproach);
    }
    return line;
}

}  // namespace NewGame
