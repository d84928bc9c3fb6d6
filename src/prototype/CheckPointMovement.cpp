/*
 * Slides a checkpoint horizontally towards the midpoint between the player and the next
 * checkpoint's recorded start, within a radius of its own recorded start. Start fixes both start
 * positions and then jumps to the rim; each Update refreshes the midpoint and takes one step
 * scaled by the frame time.
 */
#include "prototype/CheckPointMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GuidanceLine::CheckPointMovement, engine::Component)

namespace GuidanceLine {

namespace {

math::Vec3 NormalizedOrZero(math::Vec3 v) {
    float length = v.Length();
    return length > 0.00001f ? v * (1 / length) : math::Vec3{0, 0, 0};
}

}  // namespace

void CheckPointMovement::Reflect(engine::Reflector<CheckPointMovement>& r) {
    r.Field("drawGizmos", &CheckPointMovement::drawGizmos)
        .Field("player", &CheckPointMovement::player)
        .Field("nextCheckPoint", &CheckPointMovement::nextCheckPoint)
        .Field("nextCheckPointStartPosition", &CheckPointMovement::nextCheckPointStartPosition)
        .Field("moveSpeed", &CheckPointMovement::moveSpeed)
        .Field("radius", &CheckPointMovement::radius);
}

math::Vec3 CheckPointMovement::RecordedStartPosition() {
    if (!recorded_) {
        recorded_ = true;
        startingPosition = transform()->position();
    }
    return startingPosition;
}

void CheckPointMovement::UpdateStartingPositionForEditor() {
    recorded_ = true;
    startingPosition = transform()->position();
}

void CheckPointMovement::Start() {
    if (engine::Transform* next = nextCheckPoint.get())
        if (auto* movement = next->gameObject()->GetComponent<CheckPointMovement>())
            nextCheckPointStartPosition = movement->RecordedStartPosition();
    // Has to come before the step below moves the transform, or the circle would be centred on a
    // point of its own rim.
    RecordedStartPosition();
    if (!player) {
        engine::Log::Warning("CheckPointMovement \"{}\": no player; the checkpoint stays put",
                             gameObject()->name());
        return;
    }
    UpdateMidpoint();
    StepTowardsMidpoint(1, true);
}

void CheckPointMovement::Update() {
    if (!nextCheckPoint || !player) return;
    UpdateMidpoint();
    StepTowardsMidpoint(engine::Time::deltaTime(), false);
}

void CheckPointMovement::OnDisable() {
    // A component disabled before its start was recorded stays where it is, as startingPosition
    // holds nothing useful yet.
    if (recorded_) transform()->SetPosition(startingPosition);
}

void CheckPointMovement::UpdateMidpoint() {
    if (engine::Transform* target = player.get())
        midpoint = (target->position() + nextCheckPointStartPosition) * 0.5f;
}

void CheckPointMovement::StepTowardsMidpoint(float scale, bool toRim) {
    math::Vec3 position = transform()->position();
    // The direction is normalised in 3D and its height then dropped, so a height difference slows
    // the drift: a midpoint offset of (3, 4, 0) gives 0.6 of moveSpeed along x.
    math::Vec3 dir = NormalizedOrZero(midpoint - position);
    math::Vec3 target{position.x + dir.x * moveSpeed * scale, position.y,
                      position.z + dir.z * moveSpeed * scale};
    if (!toRim && math::Vec3::Distance(startingPosition, target) <= radius) {
        transform()->SetPosition(target);
        return;
    }
    // Projects the target onto the rim at the starting height. With radius 1, a target offset of
    // (1.2, 0, 0.9) is 1.5 long and becomes (0.8, 0, 0.6). If the target is the start itself, u is
    // zero and the checkpoint rests at the centre.
    math::Vec3 u = NormalizedOrZero(target - startingPosition);
    transform()->SetPosition(
        {startingPosition.x + u.x * radius, startingPosition.y, startingPosition.z + u.z * radius});
}

}  // namespace GuidanceLine
