#pragma once

#include <cstdint>

namespace engine {

class Physics2DWorld;
class Physics3DWorld;

namespace physics {

/// A 64-bit digest of numbers by their exact bits, in the order they are added (FNV-1a over the
/// bytes of each 32-bit word): one flipped bit anywhere gives another digest.
class StateDigest {
public:
    void Add(uint32_t word);
    void Add(float value);
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

/// A digest of the physical state of both worlds: every body's position, rotation, linear and
/// angular velocity, the 2D world's bodies first, each world in its own body order. Two runs that
/// agree bit for bit on every body give the same hash; a replay compares it step by step.
uint64_t StateHash(Physics2DWorld& world2D, Physics3DWorld& world3D);
/// The worlds of the current engine; there must be one.
uint64_t StateHash();

}  // namespace physics
}  // namespace engine
