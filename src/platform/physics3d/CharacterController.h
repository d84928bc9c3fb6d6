#pragma once

#include <cstdint>

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Which sides of the capsule touched something during the last move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
inline bool HasAny(CollisionFlags flags, CollisionFlags test) {
    return (uint8_t(flags) & uint8_t(test)) != 0;
}

/// An upright capsule that a script moves through the 3D world: each move sweeps the capsule
/// against the world's colliders and slides along what it meets, keeping a thin skin away from
/// it. It has no body of its own: it is not pushed, has no gravity and does not push back.
/// Sizes are world units; the capsule ignores the transform's rotation and scale.
class CharacterController final : public Component {
public:
    float radius = 0.5f;
    float height = 2;            // end to end
    math::Vec3 center{0, 0, 0};  // from the transform's position
    float skinWidth = 0.02f;     // the gap kept between the capsule and what it touches
    float slopeLimit = 45;       // degrees: steeper surfaces are walls, not ground

    /// Moves by `motion` (world units), sliding along walls and floors; the sides that touched.
    CollisionFlags Move(math::Vec3 motion);
    /// Whether the last move touched ground below.
    bool isGrounded() const { return HasAny(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// The distance the last move covered, per second of the frame it was made in.
    math::Vec3 velocity() const { return velocity_; }

    static void Reflect(Reflector<CharacterController>& r);

private:
    CollisionFlags flags_ = CollisionFlags::None;
    math::Vec3 velocity_{0, 0, 0};
};

}  // namespace engine
