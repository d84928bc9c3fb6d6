/*
 * Forwards the start, frame and physics-step callbacks to one referenced character, and at start
 * sets a separate transform spinning without end. The two jobs do not depend on each other: either
 * reference may be unset, and then its half is skipped after a warning at start.
 */
#include "humans/RagdollManager.h"

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(RagdollManager, engine::Component)

namespace tween = engine::tween;

void RagdollManager::Reflect(engine::Reflector<RagdollManager>& r) {
    r.Field("human", &RagdollManager::human)
        .Field("rotateTarget", &RagdollManager::rotateTarget)
        .Field("rotateDuration", &RagdollManager::rotateDuration)
        .Field("isInverted", &RagdollManager::isInverted);
}

void RagdollManager::Start() {
    if (!human)
        engine::Log::Warning("RagdollManager \"{}\": no character set; there is nothing to drive",
                             name());
    // A virtual call, so a subclass can change how the character is started while the spin still
    // follows.
    ManualStart();
    StartSpin();
}

void RagdollManager::ManualStart() {
    if (HumanBase* h = human.get()) h->ManualStart();
}

void RagdollManager::ManualUpdate() {
    if (HumanBase* h = human.get()) h->ManualUpdate();
}

void RagdollManager::ManualFixedUpdate() {
    if (HumanBase* h = human.get()) h->ManualFixedUpdate();
}

void RagdollManager::StartSpin() {
    engine::Transform* target = rotateTarget.get();
    if (!target) {
        engine::Log::Warning("RagdollManager \"{}\": no transform to spin set", name());
        return;
    }
    // With the default 3 seconds a turn this is 120 degrees a second. Linear easing and a restart
    // one whole turn later, at the same orientation, keep the loop free of a visible jump.
    float turn = isInverted ? -360.f : 360.f;
    // Through the angles, so the end (a whole turn) is not taken as "no turn at all".
    tween::Rotate(*target, math::Vec3{0, 0, turn}, rotateDuration, tween::RotateMode::ThroughAngles)
        .SetEase(math::Ease::Linear)
        .SetLoops(-1, tween::LoopType::Restart);
}
