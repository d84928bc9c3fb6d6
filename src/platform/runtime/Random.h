#pragma once

#include <cstdint>
#include <random>

#include "math/Vec3.h"
#include "platform/core/EngineSystem.h"

namespace engine {

/// The game's random numbers: one seedable generator per engine, so a seed replays a session
/// exactly and two engines never share draws.
class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float Value();
    /// Three independent angles in [0, 360], drawn x, then y, then z: the spin given to spawned
    /// things.
    static math::Vec3 Spin();
};

/// The engine's generator behind `Random`.
struct RandomState final : EngineSystem {
    std::mt19937_64 generator{0x5eed};
};

}  // namespace engine
