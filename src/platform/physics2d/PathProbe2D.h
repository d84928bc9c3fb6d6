#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Vec2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

/// Flies a copy of one rigid body through a private world that mirrors the running 2D world's
/// static and kinematic colliders, so a caller can foresee where the body goes without moving
/// anything real. The copy steps with the same gravity, iterations and body settings as the
/// original, so until it touches something its path is the one the original would fly. The
/// caller answers touches itself (a push, a stop) between steps, as contact handlers would.
class PathProbe2D {
public:
    /// One collider the copy touches after a step.
    struct Touch {
        enum class Kind : uint8_t { ContactBegin, ContactStay, TriggerEnter, TriggerStay };
        Kind kind = Kind::ContactBegin;
        Collider2D* collider = nullptr;  // in the running world
        Rigidbody2D* body = nullptr;     // the collider's body; null for a body-less collider
    };

    PathProbe2D();
    ~PathProbe2D();
    PathProbe2D(const PathProbe2D&) = delete;
    PathProbe2D& operator=(const PathProbe2D&) = delete;

    /// Mirrors the running world as it stands and places a dynamic copy of `source` where it is,
    /// with its velocity. False without a running world or when `source` is not simulated.
    bool Start(const Rigidbody2D& source);
    /// One step of `dt` seconds; `touches()` then holds what the copy touches after it.
    void Step(float dt);
    const std::vector<Touch>& touches() const;

    math::Vec2 position() const;
    math::Vec2 velocity() const;
    void SetVelocity(math::Vec2 velocity);
    /// Puts the copy there at once, as Rigidbody2D::SetPosition does.
    void SetPosition(math::Vec2 position);
    /// Degrees per second, counter-clockwise.
    void SetAngularVelocity(float degreesPerSecond);
    /// A change of momentum at the centre of mass, as Rigidbody2D::AddForce in impulse mode.
    void AddImpulse(math::Vec2 impulse);
    /// Takes `collider`'s mirror away: from the next step on the copy passes where it was.
    void Drop(const Collider2D& collider);

    /// Fixtures mirrored by the last Start, for tests and profiling.
    int mirroredFixtureCount() const;

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
