#include "humans/HumanWithPoses.h"

#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"

namespace {

constexpr size_t kReactionCount = 4;
constexpr float kLookAtHold = 0.8f;
constexpr float kDamagedSwell = 3;
constexpr float kDamagedShakeDuration = 1;
constexpr float kDamagedShakeStrength = 50;
constexpr int kDamagedShakeVibrato = 30;
constexpr float kDamagedHold = 1;
constexpr float kCelebrateSwell = 2;
constexpr float kCelebrateHold = 1;
constexpr float kSwellBackDuration = 0.6f;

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
    return kDamagedSwell;
}

void HumanWithPoses::HeadLookAt(math::Vec3 target) {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Shocked;
    StartRoutine(coLookAt(target));
}

void HumanWithPoses::DamagedReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Damaged;
    StartRoutine(coDamage());
}

void HumanWithPoses::CelebrateReaction() {
    if (IsDead()) return;
    StartRoutine(coCelebrate());
}

engine::Routine HumanWithPoses::coLookAt(math::Vec3 target) {
    engine::Ref<engine::Rigidbody> body = HumanSteps::HeadBody(head.get());
    HumanSteps::LockRotation(body.get());
    HumanSteps::AimHead(head.get(), target);
    afterAimingHead();
    setReaction(currentReactionType);
    co_await engine::WaitForSeconds{kLookAtHold};
    HumanSteps::ReleaseConstraints(body.get());
    setReaction(HumanReactionType::Idle);
}

engine::Routine HumanWithPoses::coDamage() {
    setReaction(HumanReactionType::Damaged);
    HumanSteps::SwellHead(head.get(), initialHeadScale, HitSwell());
    HumanSteps::ShakeHead(head.get(), kDamagedShakeDuration, kDamagedShakeStrength,
                          kDamagedShakeVibrato);
    co_await StartRoutine(
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce));
    co_await engine::WaitForSeconds{kDamagedHold};
    setReaction(HumanReactionType::Idle);
    HumanSteps::SwellHeadBack(head.get(), initialHeadScale, kSwellBackDuration);
}

engine::Routine HumanWithPoses::coCelebrate() {
    HumanSteps::SwellHead(head.get(), initialHeadScale, kCelebrateSwell);
    if (auto camera = HumanSteps::MainCameraPosition()) HumanSteps::AimHead(head.get(), *camera);
    afterAimingHead();
    engine::Ref<engine::Rigidbody> body = HumanSteps::HeadBody(head.get());
    HumanSteps::SetRotationFrozen(body.get(), true);
    setReaction(HumanReactionType::Celebrate);
    co_await engine::WaitForSeconds{kCelebrateHold};
    HumanSteps::SetRotationFrozen(body.get(), false);
    HumanSteps::SwellHeadBack(head.get(), initialHeadScale, kSwellBackDuration);
    setReaction(HumanReactionType::Idle);
}
