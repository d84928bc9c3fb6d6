/*
 * Runs a character whose gaze is kept as state: HeadLookAt stores a target and raises isLookingAt,
 * and ManualUpdate turns the head towards it until ResetReaction lowers the flag. Hits and
 * celebrations are HumanSteps routines whose closing callbacks set an expression and return the
 * reaction type to Idle. The reaction type decides who moves the head, as ManualUpdate aims it
 * only while the type is Shocked. When no look is on, a timer in ManualUpdate brings the face to
 * Normal.
 */
#include "humans/Human_StickMan01.h"

#include "humans/HumanReactionRoutines.h"
#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_StickMan01, HumanBase)

namespace {

using Expression = Face::ExpressionType;

constexpr float kSwell = 2;
constexpr float kDamagedShakeStrength = 30;
constexpr int kDamagedShakeVibrato = 20;
constexpr float kDamagedSwellBackDuration = 0.3f;
constexpr HumanSteps::CelebrationShow kCelebration{
    .swell = kSwell, .hold = 0.5f, .swellBackDuration = 0.2f};

}  // namespace

void Human_StickMan01::Reflect(engine::Reflector<Human_StickMan01>& r) {
    r.Field("headOffset", &Human_StickMan01::headOffset)
        .Field("face", &Human_StickMan01::face)
        .Field("lookAtOffsetZ", &Human_StickMan01::lookAtOffsetZ)
        .Field("damegeReactionDuration", &Human_StickMan01::damegeReactionDuration)
        .Field("initialHeadScale", &Human_StickMan01::initialHeadScale)
        .Field("isLookingAt", &Human_StickMan01::isLookingAt)
        .Field("lookAtTarget", &Human_StickMan01::lookAtTarget)
        .Field("resetFaceTimer", &Human_StickMan01::resetFaceTimer)
        .Field("resetFaceDuration", &Human_StickMan01::resetFaceDuration);
}

void Human_StickMan01::ManualStart() {
    HumanBase::ManualStart();
    if (engine::Transform* h = head.get()) initialHeadScale = h->localScale();
    if (!face)
        engine::Log::Warning("Human_StickMan01 \"{}\": no face; he reacts without expressions",
                             name());
    // A short-lived smile: unless a look begins, ManualUpdate replaces it with Normal after
    // resetFaceDuration, 0.6 seconds by default.
    setExpression(Expression::Smile);
}

void Human_StickMan01::ManualUpdate() {
    HumanBase::ManualUpdate();
    if (isLookingAt) {
        // During a hit or a celebration the head is left to those routines.
        if (currentReactionType == HumanReactionType::Shocked) {
            // Each aim sets the rotation afresh, so the offset that follows does not add up from
            // frame to frame.
            HumanSteps::AimHead(head.get(), lookAtTarget);
            HumanSteps::ApplyHeadOffset(head.get(), headOffset);
        }
        // Held at 0 during a look, so the wait is measured from the end of the look and not from
        // its start.
        resetFaceTimer = 0;
        return;
    }
    resetFaceTimer += engine::Time::deltaTime();
    if (resetFaceTimer >= resetFaceDuration) {
        // Starts over instead of stopping, so Normal is set again each time the duration fills up
        // without a look.
        resetFaceTimer = 0;
        setExpression(Expression::Normal);
    }
}

void Human_StickMan01::HeadLookAt(math::Vec3 target) {
    // Requests during a celebration are dropped, not queued for later.
    if (IsDead() || currentReactionType == HumanReactionType::Celebrate) return;
    currentReactionType = HumanReactionType::Shocked;
    isLookingAt = true;
    // Only x and y come from the caller: with the default offset a target of (2, 3, 7) becomes (2,
    // 3, 0.5), which keeps the gaze at one depth.
    lookAtTarget = {target.x, target.y, lookAtOffsetZ};
    setExpression(Expression::Shocked);
}

void Human_StickMan01::DamagedReaction() {
    if (IsDead() || currentReactionType == HumanReactionType::Celebrate) return;
    currentReactionType = HumanReactionType::Damaged;
    restartDamageSound();
    // The head shakes as long as the hit face holds.
    const HumanSteps::HitShow hit{.swell = kSwell,
                                  .shakeDuration = damegeReactionDuration,
                                  .shakeStrength = kDamagedShakeStrength,
                                  .shakeVibrato = kDamagedShakeVibrato,
                                  .hold = damegeReactionDuration,
                                  .swellBackDuration = kDamagedSwellBackDuration};
    setExpression(Expression::Shocked);
    StartRoutine(HumanSteps::ShowHit(
        *this, head.get(), initialHeadScale, hit,
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce),
        [this] {
            setExpression(Expression::Sad);
            currentReactionType = HumanReactionType::Idle;
        }));
}

void Human_StickMan01::CelebrateReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Celebrate;
    StartRoutine(HumanSteps::Celebrate(
        head.get(), initialHeadScale, kCelebration,
        [this] {
            HumanSteps::ApplyHeadOffset(head.get(), headOffset);
            setExpression(Expression::Smile);
        },
        [this] {
            setExpression(Expression::Smile);
            currentReactionType = HumanReactionType::Idle;
        }));
}

void Human_StickMan01::ResetReaction() {
    // The expression is left alone; with the flag down, the timer in ManualUpdate starts to run
    // and will set Normal. Going to Idle also lifts the block that a celebration puts on looks and
    // hits.
    isLookingAt = false;
    currentReactionType = HumanReactionType::Idle;
}

float Human_StickMan01::HitSwell() const {
    return kSwell;
}

void Human_StickMan01::setExpression(Face::ExpressionType type) {
    if (Face* f = face.get()) f->SetExpression(type);
}

void Human_StickMan01::restartDamageSound() {
    engine::AudioSource* sound = audioSource.get();
    if (!sound) return;
    // Stopped first, so that a second hit during the sound plays it from the beginning.
    if (sound->isPlaying()) sound->Stop();
    sound->Play();
}
