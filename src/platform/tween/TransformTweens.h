#pragma once

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/tween/Tween.h"

namespace engine {
class Transform;
}

namespace engine::tween {

/// How a rotation tween given in Euler angles turns.
enum class RotateMode : uint8_t {
    Shortest,       // the shortest way to the end rotation
    ThroughAngles,  // through the Euler angles themselves, so 0 to 360 is a whole turn
};

// Tweens of a transform. Each has the transform as its target: it dies quietly with it.

/// World position.
Tween Move(Transform& transform, math::Vec3 end, float duration, bool snapping = false);
Tween MoveX(Transform& transform, float end, float duration, bool snapping = false);
Tween MoveY(Transform& transform, float end, float duration, bool snapping = false);
Tween MoveZ(Transform& transform, float end, float duration, bool snapping = false);
/// Position relative to the parent.
Tween LocalMove(Transform& transform, math::Vec3 end, float duration, bool snapping = false);
Tween LocalMoveX(Transform& transform, float end, float duration, bool snapping = false);
Tween LocalMoveY(Transform& transform, float end, float duration, bool snapping = false);
Tween LocalMoveZ(Transform& transform, float end, float duration, bool snapping = false);

/// Local scale; a single number scales all three axes alike.
Tween Scale(Transform& transform, math::Vec3 end, float duration);
Tween Scale(Transform& transform, float end, float duration);

/// World rotation to Euler angles `end` (degrees).
Tween Rotate(Transform& transform, math::Vec3 end, float duration,
             RotateMode mode = RotateMode::Shortest);
Tween Rotate(Transform& transform, math::Quat end, float duration);
/// Local rotation to Euler angles `end` (degrees).
Tween LocalRotate(Transform& transform, math::Vec3 end, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween LocalRotate(Transform& transform, math::Quat end, float duration);

/// Shakes the local position (see tween::Shake); a single number shakes all three axes.
Tween ShakePosition(Transform& transform, float duration, math::Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
/// Shakes the local rotation by up to `strength` degrees per axis.
Tween ShakeRotation(Transform& transform, float duration, math::Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, float strength = 90, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

/// Punches the local position, local scale or local rotation (degrees); see tween::Punch.
Tween PunchPosition(Transform& transform, math::Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1, bool snapping = false);
Tween PunchScale(Transform& transform, math::Vec3 punch, float duration, int vibrato = 10,
                 float elasticity = 1);
Tween PunchRotation(Transform& transform, math::Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);

}  // namespace engine::tween
