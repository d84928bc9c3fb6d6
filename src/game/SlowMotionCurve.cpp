/*
 * Turns a time since the start into a slowness and a camera weight, each the lower of a rising
 * ease and one shared falling ease.
 */
#include "game/SlowMotionCurve.h"

#include <algorithm>

#include "math/Easing.h"
#include "platform/serialize/Reflector.h"

namespace NewGame {

void SlowMotionCurve::Reflect(engine::Reflector<SlowMotionCurve>& r) {
    r.Field("easeInSeconds", &SlowMotionCurve::easeInSeconds)
        .Field("cameraInSeconds", &SlowMotionCurve::cameraInSeconds)
        .Field("easeOutSeconds", &SlowMotionCurve::easeOutSeconds);
}

SlowMotionCurve::Sample SlowMotionCurve::At(float elapsed, float holdEnd) const {
    Sample sample;
    float afterHold = elapsed - holdEnd;
    if (afterHold >= easeOutSeconds) {
        sample.finished = true;
        // Slowness and camera weight keep their defaults of 0 here.
        return sample;
    }
    // 1 while slow and close, falling to 0 over the ease out.
    float held = afterHold <= 0
                     ? 1.f
                     : 1.f - math::Evaluate(math::Ease::InOutSine, afterHold, easeOutSeconds);
    float slowing = math::Evaluate(math::Ease::InOutSine, elapsed, easeInSeconds);
    float approach = math::Evaluate(math::Ease::OutCubic, elapsed, cameraInSeconds);
    // The lower value wins, so a hold that ends during the ease in turns back without a jump. With
    // the default times and holdEnd 0.1, elapsed 0.2 gives slowing 1 but held about 0.88.
    sample.slowness = std::min(slowing, held);
    sample.cameraWeight = std::min(approach, held);
    return sample;
}

}  // namespace NewGame
