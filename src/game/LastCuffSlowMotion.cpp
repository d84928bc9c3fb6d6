#include "game/LastCuffSlowMotion.h"

#include <algorithm>
#include <cmath>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/BallPusher.h"
#include "camera/CameraManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/runtime/Accessibility.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::LastCuffSlowMotion, engine::Component)

namespace NewGame {

namespace {

// The only restraint of the level still holding; none when more than one holds.
RagdollRestraint* OnlyHoldingCuff(const Level& level) {
    const GimmickManager* gimmicks = level.gimmickManagerRef();
    if (!gimmicks) return nullptr;
    RagdollRestraint* holding = nullptr;
    for (const engine::Ref<RagdollRestraint>& entry : gimmicks->RagdollRestraints()) {
        RagdollRestraint* cuff = entry.get();
        if (!cuff || cuff->IsDestroyed()) continue;
        if (holding) return nullptr;
        holding = cuff;
    }
    return holding;
}

// A component of the touched collider's object, else of its body's, as contact handlers find.
template <class T>
const T* FoundOn(const engine::PathProbe2D::Touch& touch) {
    if (touch.collider)
        if (const T* found = touch.collider->gameObject()->GetComponent<T>()) return found;
    if (touch.body) return touch.body->gameObject()->GetComponent<T>();
    return nullptr;
}

// Time scale 0 is a pause: whoever paused holds the scale from before and gives it back.
bool Paused() {
    return engine::Time::timeScale() <= 0;
}

// The share of normal speed the frame just run had; 0 for a paused one.
float ScaleOfThisFrame() {
    float unscaled = std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
    return unscaled > 0 ? engine::Time::deltaTime() / unscaled : 0.f;
}

}  // namespace

void LastCuffSlowMotion::Reflect(engine::Reflector<LastCuffSlowMotion>& r) {
    r.Field("gameManager", &LastCuffSlowMotion::gameManager)
        .Field("cameraManager", &LastCuffSlowMotion::cameraManager)
        .Field("curve", &LastCuffSlowMotion::curve)
        .Field("slowHalvings", &LastCuffSlowMotion::slowHalvings)
        .Field("holdSeconds", &LastCuffSlowMotion::holdSeconds)
        .Field("afterBreakSeconds", &LastCuffSlowMotion::afterBreakSeconds)
        .Field("longestHoldSeconds", &LastCuffSlowMotion::longestHoldSeconds)
        .Field("restSeconds", &LastCuffSlowMotion::restSeconds)
        .Field("reach", &LastCuffSlowMotion::reach)
        .Field("lookAhead", &LastCuffSlowMotion::lookAhead);
}

void LastCuffSlowMotion::Start() {
    if (!gameManager) {
        engine::Log::Warning("LastCuffSlowMotion \"{}\": no gameManager; time never slows",
                             gameObject()->name());
        return;
    }
    if (!cameraManager) cameraManager = gameManager->GetCameraManager();
    steps_ = SlowTimeSteps(slowHalvings);
}

void LastCuffSlowMotion::Follow() {
    if (running_) return Advance();
    // Off: one flag, nothing else looked at.
    if (engine::Accessibility::ReducedMotion()) return;
    const GameManager* manager = gameManager.get();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (level != seenLevel_.get()) {
        seenLevel_ = level;
        resting_ = 0;
    }
    if (resting_ > 0) {
        resting_ -= engine::Time::unscaledDeltaTime();
        return;
    }
    // Only from normal time: a pause, or anything else that scales time, is left alone.
    if (!level || !level->IsBeingPlayed() || engine::Time::timeScale() != 1) return;
    if (RagdollRestraint* cuff = CuffAboutToBeHit(*level)) Begin(*level, *cuff);
}

RagdollRestraint* LastCuffSlowMotion::CuffAboutToBeHit(Level& level) {
    RagdollRestraint* cuff = OnlyHoldingCuff(level);
    BallManager* balls = level.ballManagerRef();
    const engine::Physics2DWorld* world = engine::Physics2DWorld::Current();
    if (!cuff || !balls || !world) return nullptr;
    CuffApproach approach;
    approach.target = cuff->transform()->position().xy();
    approach.reach = reach;
    approach.lookAhead = lookAhead;
    approach.sampleStep = engine::Time::fixedDeltaTime();
    math::Vec2 gravity = world->gravity();
    for (const engine::Ref<BallBase>& entry : balls->AllBalls()) {
        const BallBase* ball = entry.get();
        const engine::Rigidbody2D* body = ball ? ball->RB2D() : nullptr;
        // Balls waiting in the cannon are held still, out of the game.
        if (!body || ball->IsQueued || !body->isSimulated() || body->isKinematic()) continue;
        // The free flight picks the few balls worth flying through the real field.
        if (approach.SecondsToReach(body->position(), body->velocity(),
                                    gravity * body->gravityScale()) &&
            FlightReaches(*body, *cuff))
            return cuff;
    }
    return nullptr;
}

bool LastCuffSlowMotion::FlightReaches(const engine::Rigidbody2D& ball,
                                       const RagdollRestraint& cuff) {
    float dt = engine::Time::fixedDeltaTime();
    if (!(dt > 0) || !probe_.Start(ball)) return false;
    int steps = static_cast<int>(std::ceil(lookAhead / dt));
    for (int i = 0; i < steps; ++i) {
        probe_.Step(dt);
        for (const engine::PathProbe2D::Touch& touch : probe_.touches()) {
            if (FoundOn<RagdollRestraint>(touch) == &cuff) return true;
            // A gimmick's push is not flown here: past it the flight is not known.
            bool pushed = touch.kind == engine::PathProbe2D::Touch::Kind::ContactBegin ||
                          touch.kind == engine::PathProbe2D::Touch::Kind::TriggerEnter;
            if (pushed && FoundOn<IBallPusher>(touch)) return false;
        }
    }
    return false;
}

void LastCuffSlowMotion::Begin(Level& level, RagdollRestraint& cuff) {
    level_ = &level;
    cuff_ = &cuff;
    focus_ = cuff.transform()->position();
    running_ = true;
    broken_ = false;
    elapsed_ = 0;
    holdEnd_ = holdSeconds;
    steps_.Restart();
}

void LastCuffSlowMotion::Advance() {
    steps_.Ran(ScaleOfThisFrame());
    const GameManager* manager = gameManager.get();
    bool levelGone = !level_ || !manager || manager->CurrentLevel() != level_.get();
    // A new level starts with the camera at rest even before time can be put right.
    if (levelGone)
        if (CameraManager* camera = cameraManager.get()) camera->EndFocus();
    if (Paused()) return;
    if (levelGone || engine::Accessibility::ReducedMotion()) return Finish();

    elapsed_ += std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
    const RagdollRestraint* cuff = cuff_.get();
    if (!broken_ && (!cuff || cuff->IsDestroyed())) {
        broken_ = true;
        // Only a hold still running is lengthened: slowing down again once it eases out jars.
        if (elapsed_ < holdEnd_)
            holdEnd_ = std::clamp(elapsed_ + afterBreakSeconds, holdEnd_, longestHoldSeconds);
    }
    SlowMotionCurve::Sample now = curve.At(elapsed_, holdEnd_);
    float scale = steps_.Next(now.finished ? 0.f : now.slowness);
    // Normal speed comes back only on a whole frame, so the frames after fall where they would.
    if (now.finished && scale == 1) return Finish();
    engine::Time::SetTimeScale(scale);
    if (CameraManager* camera = cameraManager.get()) camera->FocusOn(focus_, now.cameraWeight);
}

void LastCuffSlowMotion::Finish() {
    running_ = false;
    resting_ = restSeconds;
    level_ = nullptr;
    cuff_ = nullptr;
    if (!Paused()) engine::Time::SetTimeScale(1);
    if (CameraManager* camera = cameraManager.get()) camera->EndFocus();
}

void LastCuffSlowMotion::OnDisable() {
    if (running_) Finish();
}

}  // namespace NewGame
