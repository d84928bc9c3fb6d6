/*
 * Plays a look, a hit and a celebration for characters that use recorded poses. Each request
 * starts a HumanSteps routine and hands it callbacks that set the pose, the last of which returns
 * to Idle. Derived kinds vary this through afterAimingHead, which runs before the pose is set, and
 * HitSwell, which replaces the common swell. ManualStart must come first, since it takes the
 * resting head scale that hits and celebrations work from.
 */
#include "humans/HumanWithPoses.h"

#include "humans/HumanReactionRoutines.h"
#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"

namespace {

constexpr size_t kReactionCount = 4;
constexpr float kLookAtHold = 0.8f;
constexpr HumanSteps::HitShow kHit = HumanSteps::kCommonHit;
constexpr HumanSteps::CelebrationShow kCelebration = HumanSteps::kCommonCelebration;

}  // namespace

void HumanWithPoses::ManualStart() {
    HumanBase::ManualStart();
    if (engine::Transform* h = head.get()) initialHeadScale = h->localScale();
    isDead_ = false;
    if (HumanReactions.size() < kReactionCount)
        engine::Log::Warning(
            "Character \"{}\": {} reaction poses, one per reaction type (4) are needed; "
            "the missing ones are not shown",
            name(), HumanReactions.size());
}

float HumanWithPoses::HitSwell() const {
    return kHit.swell;
}

void HumanWithPoses::HeadLookAt(math::Vec3 target) {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Shocked;
    StartRoutine(HumanSteps::LookAndHold(
        head.get(), target, kLookAtHold,
        [this] {
            afterAimingHead();
            // Reads the member when the routine calls back, not when the look was requested, so a
            // request that changed it in between decides the pose shown.
            setReaction(currentReactionType);
        },
        [this] { setReaction(HumanReactionType::Idle); }));
}

void HumanWithPoses::DamagedReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Damaged;
    setReaction(HumanReactionType::Damaged);
    HumanSteps::HitShow hit = kHit;
    hit.swell = HitSwell();  // a kind may swell less
    StartRoutine(HumanSteps::ShowHit(
        *this, head.get(), initialHeadScale, hit,
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce),
        [this] { setReaction(HumanReactionType::Idle); }));
}

void HumanWithPoses::CelebrateReaction() {
    if (IsDead()) return;
    StartRoutine(HumanSteps::Celebrate(
        head.get(), initialHeadScale, kCelebration,
        [this] {
            afterAimingHead();
            setReaction(HumanReactionType::Celebrate);
        },
        [this] { setReaction(HumanReactionType::Idle); }));
}
