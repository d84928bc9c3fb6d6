/*
 * Runs a state machine that is stepped once per call of BeforeFrame and turns what the last frame
 * left into pointer input. A level goes from waiting for the magazine to aiming, where queued
 * pointer steps are sent one per frame, then to the volley and back, until it completes or a limit
 * ends it. WatchBalls keeps scoring the latest aim meanwhile, and those scores are the history
 * ChooseAngle searches. Shots and paddle flips share one pointer, so pointerHeld_ and flipFrames_
 * decide which of them may press or let go.
 */
#include "game/autoplay/Autoplayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "game/AllClearedScreen.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/MenuButton.h"
#include "game/autoplay/AimSearch.h"
#include "game/autoplay/ScreenAim.h"
#include "gimmicks/Flipper.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

namespace NewGame {

namespace {

// One step goes out per frame, so a shot takes 12 frames: the first press or move, 8 drag moves, 2
// holds on the target and the release.
constexpr int kDragFrames = 8;
constexpr int kHoldFrames = 2;
// Below this speed a ball counts as resting (world units per second).
constexpr float kRestingSpeed = 0.2f;
// The calm must be unbroken: one ball moving faster than kRestingSpeed starts this wait again.
constexpr double kRestingFor = 1.0;
// The magazine is fired with what it holds once the shot has run this long.
constexpr double kSettleTimeout = 10;
// With nothing loaded for this long, no ball is coming back.
constexpr double kNoReturnTimeout = 30;
// This and the cannon's timeout are game seconds counted from phaseStart_, not from the start of
// the level.
constexpr double kLevelLoadTimeout = 30;
constexpr double kNoCannonTimeout = 10;
// How long the all-cleared screen is looked at before its button is pressed.
constexpr double kAllClearedLook = 1.5;
// A flip: frames the paddles are held up, then frames before the next one may start.
constexpr int kFlipHoldFrames = 8;
constexpr int kFlipRestFrames = 12;
// A ball this close above a paddle, and not rising fast, is about to be batted.
constexpr float kPaddleReach = 0.7f;
constexpr float kRisingSpeed = 1.0f;

float Distance(math::Vec2 a, math::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The middle of a user-interface object on the screen, in pixels.
std::optional<math::Vec2> ScreenCentreOf(const engine::Component* ui) {
    const auto* rect = ui ? ui->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    auto corners = rect->GetWorldCorners();
    return math::Vec2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// The bounds are passed on as the cannon gives them; the inset is applied later, by AimCone::Clamp
// and the search.
AimCone ConeOf(const PipeCannon& cannon) {
    PipeCannon::Cone accepted = cannon.AcceptedAngles();
    return {accepted.lo, accepted.hi};
}

}  // namespace

// The input system is kept by reference and must outlive the player. The load timeout of the first
// level counts from this moment.
Autoplayer::Autoplayer(engine::InputSystem& input, AutoplayLimits limits)
    : input_(input), limits_(limits) {
    phaseStart_ = engine::Time::timeAsDouble();
}

Autoplayer::~Autoplayer() = default;

// The phase checks at the end are separate ifs in phase order, so a phase that ends hands over
// within the same frame: a shot started by AwaitMagazine sends its first pointer step at once.
// Keep that order, or each change of phase costs a frame.
void Autoplayer::BeforeFrame() {
    if (finished_) return;
    double now = engine::Time::timeAsDouble();
    GameManager* manager = Main::GameManager();
    Level* shown = manager ? manager->CurrentLevel() : nullptr;
    if (phase_ == Phase::WaitForLevel) {
        // level_ still refers to the level just finished, so only a different one starts play;
        // otherwise the completed level would be taken up again while it is still shown.
        if (shown && shown != level_.get()) {
            StartLevel(*shown);
        } else if (CloseAllClearedScreen(now)) {
            // Time spent on the all-cleared screen does not count towards the load timeout.
            phaseStart_ = now;
        } else if (now - phaseStart_ > kLevelLoadTimeout) {
            Fail("no level was loaded");
        }
        return;
    }
    Level* level = level_.get();
    if (!level || level != shown) return FinishLevel(false, "it was reloaded before completion");
    // Done before the state is checked, so that restraints broken in the level's last frame still
    // get into its report.
    WatchBalls();
    if (level->CurrentState() == Level::State::Completed) return FinishLevel(true, {});
    if (level->CurrentState() == Level::State::Failed) return FinishLevel(false, "it failed");
    if (now - levelStart_ > limits_.maxSecondsPerLevel)
        return FinishLevel(false, fmt::format("not completed within {:.0f} s of game time",
                                              limits_.maxSecondsPerLevel));
    // Runs before AwaitMagazine, so that a flip ending this frame has either let the pointer go or
    // left it held for the shot that may start next.
    if (phase_ == Phase::WaitForMagazine || phase_ == Phase::Volley) FlipForFallingBalls();
    if (phase_ == Phase::WaitForMagazine) AwaitMagazine(now);
    if (phase_ == Phase::Aiming) SendPointerStep(now);
    if (phase_ == Phase::Volley) AwaitVolley(now);
}

// A player looks at the all-cleared screen for a moment, then presses its button, in one frame
// and lets go in the next.
bool Autoplayer::CloseAllClearedScreen(double now) {
    GameManager* manager = Main::GameManager();
    AllClearedScreen* screen = manager ? manager->GetAllClearedScreen() : nullptr;
    if (!screen || !screen->IsShowing()) {
        // -1 means the screen is not up; resetting it gives each later showing its full look time.
        allClearedSince_ = -1;
        return false;
    }
    if (allClearedSince_ < 0) allClearedSince_ = now;
    if (now - allClearedSince_ < kAllClearedLook) return true;
    std::optional<math::Vec2> button = ScreenCentreOf(screen->playAgainButton.get());
    // Without a button position the answer is false even though the screen shows, so the load
    // timeout keeps running and ends the wait.
    if (!button) return false;
    if (pointerHeld_) {
        input_.PointerUp(*button);
        pointerHeld_ = false;
    } else {
        input_.PointerDown(*button);
        pointerHeld_ = true;
    }
    return true;
}

void Autoplayer::AwaitMagazine(double now) {
    PipeCannon* cannon = cannon_.get();
    if (!cannon) {
        if (now - phaseStart_ > kNoCannonTimeout)
            FinishLevel(false, "it has restraints to break and no cannon");
    } else if (MagazineReady()) {
        // The limit is tested only once the magazine is ready again, so the last permitted shot
        // can play out and still complete the level. With a limit of 1, the second readiness is
        // what gives up.
        if (current_.shots >= limits_.maxShotsPerLevel)
            return FinishLevel(
                false, fmt::format("not completed within {} shots", limits_.maxShotsPerLevel));
        StartShot();
    } else if (cannon->MagazineQueue().empty() && !cannon->IsShooting() &&
               now - phaseStart_ > kNoReturnTimeout) {
        FinishLevel(false, "no ball came back to the cannon");
    }
}

// Needs a non-empty queue. StartShot, the one place that enters the aiming phase, fills it first.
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
    // Latches that the cannon was seen shooting. From then on the volley lasts as long as the
    // shooting does; before that, up to half a second is allowed for it to begin.
    sawVolley_ = sawVolley_ || shooting;
    // A volley starts in the frame after the release; one that never starts is over.
    if (sawVolley_ ? shooting : now - phaseStart_ <= 0.5) return;
    phase_ = Phase::WaitForMagazine;
    // The settle and no-return timeouts count from here, the end of the volley, and calm is
    // measured afresh.
    phaseStart_ = now;
    calmSince_ = -1;
}

void Autoplayer::StartLevel(Level& level) {
    level_ = &level;
    cannon_ = level.GetComponentInChildren<PipeCannon>();
    flipper_ = level.GetComponentInChildren<Flipper>();
    flipFrames_ = 0;
    current_ = {};
    current_.name = level.gameObject()->name();
    if (GameManager* manager = Main::GameManager())
        current_.index = manager->GetPlayData().levelIndex;
    levelStart_ = phaseStart_ = engine::Time::timeAsDouble();
    calmSince_ = -1;
    steps_.clear();
    // With no aim point yet, flips stay off until the level's first shot, and that shot's drag
    // starts from the middle of the cone.
    lastAimPoint_.reset();
    phase_ = Phase::WaitForMagazine;
}

void Autoplayer::FinishLevel(bool completed, std::string reason) {
    if (pointerHeld_ && lastAimPoint_) input_.PointerUp(*lastAimPoint_);
    pointerHeld_ = false;
    // A shot still being aimed was never fired.
    if (phase_ == Phase::Aiming && !current_.aims.empty()) {
        // Takes back what StartShot booked: stopped while aiming its third shot, a level reports
        // two.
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
    // The level's own report is already kept, so the empty reason counts the failure without
    // adding a second one.
    if (!completed) return Fail({});
    int wanted = limits_.levels;
    if (wanted <= 0) {
        GameManager* manager = Main::GameManager();
        const LevelTable* table = manager ? manager->CurrentLevelTable() : nullptr;
        // With no level count set, one pass through the table is wanted, and at least one level
        // when the table is empty or absent.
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
        // PlayOneVolley skips reports by this name when it looks for the level index, so the two
        // must stay the same.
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
    // Breaks are credited to the latest aim as a difference: 2 broken when it was started and 5
    // now gives 3. Those that happen while the next shot is being dragged already count for that
    // next one.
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

// Needs a cannon, which AwaitMagazine checks first. Ready at once when every ball is queued;
// otherwise the balls still out must rest for kRestingFor or the settle timeout must pass. It
// updates calmSince_, so it has to be called each frame while waiting.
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
    AimCone cone = ConeOf(cannon);
    // A fixed fraction bypasses the search: in a cone from 20 to 160 degrees, 0.25 aims at 55,
    // while 0 gives 20.25 because of the inset.
    float angle = limits_.coneFraction
                      ? cone.Clamp(cone.lo + (cone.hi - cone.lo) *
                                                 std::clamp(*limits_.coneFraction, 0.f, 1.f))
                      : ChooseAngle(cone, cannon.Muzzle().xy(), HoldingRestraints(), current_.aims);
    std::optional<math::Vec2> target = ScreenPointAiming(cannon, angle);
    if (!target) {
        angle = cone.Middle();
        target = ScreenPointAiming(cannon, angle);
    }
    // Nothing has been booked for this shot yet, so FinishLevel has nothing to take back.
    if (!target) return FinishLevel(false, "no point on the screen aims the cannon");
    math::Vec2 from =
        lastAimPoint_.value_or(ScreenPointAiming(cannon, cone.Middle()).value_or(*target));
    // Still holding the paddles up: the held pointer goes on into the aim.
    steps_.push_back({pointerHeld_ ? PointerStep::Kind::Move : PointerStep::Kind::Press, from});
    // The shot owns the pointer now; a hold count left over from a flip would otherwise release it
    // during the volley.
    flipFrames_ = 0;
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
    // The baseline WatchBalls subtracts for this shot.
    brokenBefore_ = BrokenRestraints();
    phase_ = Phase::Aiming;
}

// Presses while a ball comes down onto a paddle and lets go a few frames later. A release fires
// whatever the magazine holds, so no flip starts while it holds any; one it gets during a flip
// is fired by the next shot, which takes the held pointer over.
void Autoplayer::FlipForFallingBalls() {
    if (!flipper_ || !lastAimPoint_) return;
    if (flipFrames_ > 0) {
        // The press sets 8, seven calls return here, and the eighth goes on to the release.
        if (--flipFrames_ > 0) return;
        const PipeCannon* cannon = cannon_.get();
        if (cannon && !cannon->MagazineQueue().empty()) return;  // held on into the next shot
        input_.PointerUp(*lastAimPoint_);
        pointerHeld_ = false;
        // Counts up to 0 over the next 12 calls, and only the call after those may press again.
        flipFrames_ = -kFlipRestFrames;
        return;
    }
    if (flipFrames_ < 0) {
        ++flipFrames_;
        return;
    }
    const PipeCannon* cannon = cannon_.get();
    if (pointerHeld_ || (cannon && (!cannon->MagazineQueue().empty() || cannon->IsShooting())) ||
        !BallOverPaddles())
        return;
    input_.PointerDown(*lastAimPoint_);
    pointerHeld_ = true;
    flipFrames_ = kFlipHoldFrames;
}

// Whether a ball in play is just above either paddle, from its hinge to its tip.
bool Autoplayer::BallOverPaddles() const {
    const Flipper* flipper = flipper_.get();
    BallManager* balls = level_ ? level_->ballManagerRef() : nullptr;
    if (!flipper || !balls) return false;
    for (const engine::Rigidbody2D* paddle :
         {flipper->flipperLeftRb.get(), flipper->flipperRightRb.get()}) {
        if (!paddle) continue;
        // The body's origin is the paddle's middle and its set centre of mass the hinge.
        math::Vec2 hinge = paddle->worldCenterOfMass();
        // The middle lies halfway between hinge and tip: with the middle at (3, 0) and the hinge
        // at (1, 0), the tip is (5, 0).
        math::Vec2 tip = paddle->position() * 2.f - hinge;
        for (const engine::Ref<BallBase>& ref : balls->AllBalls()) {
            const BallBase* ball = ref.get();
            const engine::Rigidbody2D* body = ball ? ball->RB2D() : nullptr;
            if (!body || ball->IsQueued || body->velocity().y > kRisingSpeed) continue;
            math::Vec2 at = ball->transform()->position().xy();
            // Finds the point of the paddle nearest the ball, with t running from 0 at the hinge
            // to 1 at the tip. For a paddle from (1, 0) to (5, 0) and a ball at (4, 0.5), t is 12
            // / 16 = 0.75, the nearest point is (4, 0) and the distance 0.5 is within reach.
            math::Vec2 along = tip - hinge;
            float t = std::clamp(math::Vec2::Dot(at - hinge, along) / math::Vec2::Dot(along, along),
                                 0.f, 1.f);
            math::Vec2 nearest = hinge + along * t;
            if (at.y > nearest.y && Distance(at, nearest) < kPaddleReach) return true;
        }
    }
    return false;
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

// An empty reference counts as broken here and is skipped by HoldingRestraints, so each listed
// restraint falls under exactly one of the two.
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
    // The aims go on further lines, each as angle/broken/nearest, such as 45.00/2/0.31.
    if (!report.completed && !report.aims.empty()) {
        line += "\n    aims tried (degrees, restraints broken, nearest miss):";
        for (const AutoplayShot& s : report.aims)
            line +=
                fmt::format(" {:.2f}/{}/{:.2f}", s.angle, s.restraintsBroken, s.closestApproach);
    }
    return line;
}

}  // namespace NewGame
