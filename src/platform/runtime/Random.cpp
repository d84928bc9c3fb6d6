#include "platform/runtime/Random.h"

#include "platform/core/EngineCore.h"

namespace engine {

namespace {
std::mt19937_64& Generator() {
    return EngineCore::Require("Random").System<RandomState>().generator;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // 64-bit span: the full 32-bit range (INT32_MIN..INT32_MAX) fits.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t r = Generator()() % span;  // span <= 2^32, so the bias is below 2^-32
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r));
}

float Random::Value() {
    // 24 bits: every value is exact in a float, and 1 itself can come out.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

math::Vec3 Random::Spin() {
    float x = Range(0.f, 360.f);
    float y = Range(0.f, 360.f);
    float z = Range(0.f, 360.f);
    return {x, y, z};
}

}  // namespace engine
