#include "game/CuffApproach.h"

namespace NewGame {

std::optional<float> CuffApproach::SecondsToReach(math::Vec2 position, math::Vec2 velocity,
                                                  math::Vec2 gravity) const {
    math::Vec2 offset = position - target;
    float reachSquared = reach * reach;
    if (math::Vec2::Dot(offset, offset) <= reachSquared) return 0.f;
    // Too far to close within the look ahead at any point of the flight: most balls stop here.
    float farthest =
        reach + velocity.Length() * lookAhead + 0.5f * gravity.Length() * lookAhead * lookAhead;
    if (math::Vec2::Dot(offset, offset) > farthest * farthest) return std::nullopt;
    if (!(sampleStep > 0)) return std::nullopt;
    for (float t = sampleStep; t <= lookAhead + sampleStep * 0.5f; t += sampleStep) {
        math::Vec2 at = offset + velocity * t + gravity * (0.5f * t * t);
        if (math::Vec2::Dot(at, at) <= reachSquared) return t;
    }
    return std::nullopt;
}

}  // namespace NewGame
