/*
 * Chooses a power-of-two time scale and keeps it until the scales added by Ran reach a whole
 * number.
 */
#include "game/SlowTimeSteps.h"

#include <algorithm>
#include <cmath>

namespace NewGame {

void SlowTimeSteps::Restart() {
    framesRun_ = 0;
    scale_ = 1;
}

bool SlowTimeSteps::AtWholeFrame() const {
    return framesRun_ == std::floor(framesRun_);
}

float SlowTimeSteps::Next(float slowness) {
    if (!AtWholeFrame()) return scale_;
    float wanted = std::clamp(slowness, 0.f, 1.f) * static_cast<float>(halvings_);
    // With two halvings, slowness 0.6 gives 1.2, rounded to 1: scale 1/2.
    scale_ = std::ldexp(1.f, -static_cast<int>(std::lround(wanted)));
    return scale_;
}

}  // namespace NewGame
