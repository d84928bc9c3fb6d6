#pragma once

#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// The shape of one slow-motion moment over real (unscaled) seconds: time eases down to its slow
/// rate while the camera eases in, holds there, then both ease back to normal together.
struct SlowMotionCurve {
    float easeInSeconds = 0.2f;
    /// The camera arrives later than time slows: the slowing is felt first, then seen.
    float cameraInSeconds = 0.5f;
    float easeOutSeconds = 0.45f;

    struct Sample {
        float slowness = 0;      // 0 normal time, 1 the slowest
        float cameraWeight = 0;  // 0 the camera's rest place, 1 its full close view
        bool finished = false;   // both are back to normal
    };
    /// The moment `elapsed` seconds after the start, when the hold ends `holdEnd` seconds after
    /// the start.
    Sample At(float elapsed, float holdEnd) const;

    static void Reflect(engine::Reflector<SlowMotionCurve>& r);
};

}  // namespace NewGame
