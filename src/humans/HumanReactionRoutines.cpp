/*
 * Plays timed reactions as coroutines: each changes the head at once, suspends for its hold, then
 * undoes the change and calls back. The callbacks let the caller switch face or pose at fixed
 * points in between.
 */
#include "humans/HumanReactionRoutines.h"

#include <utility>

#include "humans/HumanReactionSteps.h"
#include "platform/core/Ref.h"
#include "platform/physics3d/Rigidbody.h"

namespace HumanSteps {

engine::Routine LookAndHold(engine::Transform* head, math::Vec3 target, float hold,
                            std::function<void()> aimed, std::function<void()> released) {
    // Held as a Ref because the body is used again after the wait.
    engine::Ref<engine::Rigidbody> body = HeadBody(head);
    LockRotation(body.get());
    AimHead(head, target);
    aimed();
    co_await engine::WaitForSeconds{hold};
    ReleaseConstraints(body.get());
    released();
}

engine::Routine ShowHit(engine::Component& runner, engine::Transform* head, math::Vec3 restingScale,
                        HitShow show, engine::Routine chestPushes,
                        std::function<void()> recovered) {
    // The raw pointer serves only up to the first suspension; afterwards the head is reached
    // through this Ref.
    engine::Ref<engine::Transform> kept(head);
    SwellHead(head, restingScale, show.swell);
    ShakeHead(head, show.shakeDuration, show.shakeStrength, show.shakeVibrato);
    // The hold starts when the pushes end, not when the shake does: pushes of 0.5 s and a hold of
    // 1 bring recovery about 1.5 s in.
    co_await runner.StartRoutine(std::move(chestPushes));
    co_await engine::WaitForSeconds{show.hold};
    recovered();
    SwellHeadBack(kept.get(), restingScale, show.swellBackDuration);
}

engine::Routine Celebrate(engine::Transform* head, math::Vec3 restingScale, CelebrationShow show,
                          std::function<void()> aimed, std::function<void()> ended) {
    engine::Ref<engine::Transform> kept(head);
    SwellHead(head, restingScale, show.swell);
    // Without a main camera the head keeps its direction and the rest plays on.
    if (auto camera = MainCameraPosition()) AimHead(head, *camera);
    aimed();
    engine::Ref<engine::Rigidbody> body = HeadBody(head);
    // Freezing follows the aiming, so the head holds the direction it was just given.
    SetRotationFrozen(body.get(), true);
    co_await engine::WaitForSeconds{show.hold};
    SetRotationFrozen(body.get(), false);
    SwellHeadBack(kept.get(), restingScale, show.swellBackDuration);
    ended();
}

}  // namespace HumanSteps
