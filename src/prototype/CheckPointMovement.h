#pragma once

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"

namespace GuidanceLine {

/// Lets a checkpoint drift, at its own height and within a circle around where it started,
/// towards the point halfway between the player and the next checkpoint's starting position.
/// Disabled, it goes back to where it started.
class CheckPointMovement : public engine::Component {
public:
    math::Vec3 GetStartPosition() const { return startingPosition; }
    void SetGizmos(bool draw) { drawGizmos = draw; }
    bool DrawsGizmos() const { return drawGizmos; }
    void SetPlayer(engine::Transform* target) { player = target; }
    /// Takes the current position as the starting one.
    void UpdateStartingPositionForEditor();
    math::Vec3 Midpoint() const { return midpoint; }

    static void Reflect(engine::Reflector<CheckPointMovement>& r);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    bool drawGizmos = true;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> nextCheckPoint;
    math::Vec3 nextCheckPointStartPosition{0, 0, 0};
    float moveSpeed = 1;
    float radius = 1;
    math::Vec3 startingPosition{};
    math::Vec3 midpoint{};

private:
    /// Records the starting position the first time it is asked for, from this checkpoint's own
    /// start or from the one before it, whichever comes first: the order the scene starts them
    /// in does not matter.
    math::Vec3 RecordedStartPosition();
    void UpdateMidpoint();
    /// A step of `scale` towards the midpoint; `toRim` places the result on the circle's rim.
    void StepTowardsMidpoint(float scale, bool toRim);

    bool recorded_ = false;
};

}  // namespace GuidanceLine
