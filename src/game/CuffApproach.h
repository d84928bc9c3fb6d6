#pragma once

#include <optional>

#include "math/Vec2.h"

namespace NewGame {

/// A ball's free flight under gravity, foreseen for a short while to see whether it comes within
/// `reach` of a point. Cheap enough for every ball every frame; what the ball meets on the way
/// (a bumper, a wall) is not foreseen, so the look ahead is kept short.
struct CuffApproach {
    math::Vec2 target;
    float reach = 0.8f;        // centre to centre, where ball and cuff touch
    float lookAhead = 0.3f;    // seconds of game time
    float sampleStep = 0.02f;  // seconds between the points of the flight looked at

    /// Seconds of game time until a ball at `position` with `velocity` under `gravity` comes
    /// within reach, if it does within the look ahead (0 when it is within reach now).
    std::optional<float> SecondsToReach(math::Vec2 position, math::Vec2 velocity,
                                        math::Vec2 gravity) const;
};

}  // namespace NewGame
