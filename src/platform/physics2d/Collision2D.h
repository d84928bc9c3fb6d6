#pragma once

#include "math/Vec2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

namespace physics2d {
struct ContactSnapshot;
class World2D;
}  // namespace physics2d

/// One point where two 2D colliders touch, seen from the collider receiving the callback.
struct ContactPoint2D {
    math::Vec2 point;
    /// Unit normal pointing from the other collider towards this one.
    math::Vec2 normal;
    /// Negative while the shapes overlap.
    float separation = 0;
};

/// What a 2D contact callback receives: the other party, seen from the receiving collider.
/// Pointers are valid for the duration of the callback.
class Collision2D {
public:
    /// The other collider, its body (null when it has none), its object and transform.
    Collider2D* collider() const { return collider_; }
    Rigidbody2D* rigidbody() const { return rigidbody_; }
    GameObject* gameObject() const;
    Transform* transform() const;
    /// The receiving side's own collider and body.
    Collider2D* otherCollider() const { return otherCollider_; }
    Rigidbody2D* otherRigidbody() const { return otherRigidbody_; }
    /// The other body's velocity minus the receiving body's: on entry, as they met.
    math::Vec2 relativeVelocity() const { return relativeVelocity_; }

    /// Contact points (none on exit and for trigger areas).
    int contactCount() const;
    ContactPoint2D GetContact(int index) const;

private:
    friend class physics2d::World2D;
    Collider2D* collider_ = nullptr;
    Collider2D* otherCollider_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;
    Rigidbody2D* otherRigidbody_ = nullptr;
    math::Vec2 relativeVelocity_;
    const physics2d::ContactSnapshot* snapshot_ = nullptr;
    bool receiverIsFirst_ = false;  // whether the receiving collider is the snapshot's first shape
};

}  // namespace engine
