#pragma once

#include <functional>
#include <vector>

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/tween/Tween.h"

namespace engine::tween {

/// Shakes a position read through `getter`: it moves between random offsets of up to `strength`
/// per axis, `vibrato` offsets a second, each turned from the reverse of the last by up to
/// `randomness` degrees, shrinking towards the end with `fadeOut`, and ends where it started.
/// Axes with no strength stay still. The default ease is linear. Shakes and punches move nothing
/// while engine::Accessibility::ReducedMotion() is on, and otherwise run as ever.
Tween Shake(TweenCallback<math::Vec3()> getter, TweenCallback<void(math::Vec3)> setter,
            float duration, math::Vec3 strength, int vibrato = 10, float randomness = 90,
            bool snapping = false, bool fadeOut = true);
/// Shakes a rotation by Euler offsets of up to `strength` degrees, turning about its own axes.
Tween ShakeRotation(TweenCallback<math::Quat()> getter, TweenCallback<void(math::Quat)> setter,
                    float duration, math::Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

/// Punches a value towards `punch` and lets it swing back, `vibrato` swings a second (at least
/// one), each smaller than the last, and ends where it started. `elasticity` 0..1: how far the
/// swings go past the start, from not at all to as far as the punch.
Tween Punch(TweenCallback<math::Vec3()> getter, TweenCallback<void(math::Vec3)> setter,
            math::Vec3 punch, float duration, int vibrato = 10, float elasticity = 1,
            bool snapping = false);
/// Punches a rotation by Euler angles `punch` in degrees, about its own axes.
Tween PunchRotation(TweenCallback<math::Quat()> getter, TweenCallback<void(math::Quat)> setter,
                    math::Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

/// The offsets a shake passes through, zero first and last.
std::vector<math::Vec3> ShakeOffsets(float duration, math::Vec3 strength, int vibrato,
                                     float randomness, bool fadeOut);
/// The offsets a punch passes through, zero first and last.
std::vector<math::Vec3> PunchOffsets(math::Vec3 punch, float duration, int vibrato,
                                     float elasticity);

}  // namespace engine::tween
