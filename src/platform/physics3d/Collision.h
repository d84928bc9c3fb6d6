#pragma once

#include <array>

#include "math/Vec3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace physics3d {
class World3D;
}

/// One point where two 3D colliders touch, seen from the collider receiving the callback.
struct ContactPoint {
    math::Vec3 point;
    /// Unit normal pointing from the other collider towards this one.
    math::Vec3 normal;
    /// Negative while the shapes overlap.
    float separation = 0;
};

/// What a 3D contact callback receives: the other party, seen from the receiving collider.
/// Pointers are valid for the duration of the callback.
class Collision {
public:
    static constexpr int kMaxContacts = 4;

    /// The other collider, its body (null when it has none), its object and transform.
    Collider* collider() const { return collider_; }
    Rigidbody* rigidbody() const { return rigidbody_; }
    GameObject* gameObject() const;
    Transform* transform() const;
    /// The receiving side's own collider.
    Collider* thisCollider() const { return thisCollider_; }
    /// The other body's velocity minus the receiving body's.
    math::Vec3 relativeVelocity() const { return relativeVelocity_; }
    /// The impulse the solver applied between them in the step, towards the receiver.
    math::Vec3 impulse() const { return impulse_; }

    /// Contact points (none on exit).
    int contactCount() const { return contactCount_; }
    ContactPoint GetContact(int index) const;

private:
    friend class physics3d::World3D;
    Collider* collider_ = nullptr;
    Collider* thisCollider_ = nullptr;
    Rigidbody* rigidbody_ = nullptr;
    math::Vec3 relativeVelocity_;
    math::Vec3 impulse_;
    std::array<ContactPoint, kMaxContacts> contacts_{};
    int contactCount_ = 0;
};

}  // namespace engine
