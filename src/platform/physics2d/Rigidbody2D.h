#pragma once

#include <memory>

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

class PhysicsMaterial2D;

namespace physics2d {
struct BodyProxy;
class World2D;
}  // namespace physics2d

/// Dynamic bodies move under forces and contacts, kinematic ones only by their velocity or by
/// MovePosition/MoveRotation, static ones not at all.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// Force: applied over the next step (newtons). Impulse: a change of momentum at once.
enum class ForceMode2D { Force, Impulse };
/// Continuous detection keeps fast bodies from passing through other moving bodies.
enum class CollisionDetectionMode2D { Discrete, Continuous };

/// A 2D rigid body on the x/y plane. It takes its placement from its transform when it is enabled
/// and whenever a script moves the transform, and writes x, y and the turn about z back after each
/// step (z and any turn about x or y stay). Colliders on its object and on descendants without a
/// body of their own belong to it. Angles are degrees, counter-clockwise.
class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    /// Kinematic when true, dynamic when false.
    void SetIsKinematic(bool kinematic);

    math::Vec2 velocity() const;
    void SetVelocity(math::Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Mass in kilograms, whatever the size of the colliders; inertia follows their shapes.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float inertia() const;
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    /// Surface for the body's colliders that have none of their own.
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);

    /// The body's placement in the world (its transform's, once simulated).
    math::Vec2 position() const;
    float rotation() const;
    /// Puts the body there at once, without sweeping through what lies between.
    void SetPosition(math::Vec2 position);
    void SetRotation(float degrees);
    /// Moves the body to `position` / turns it to `degrees` during the next step, as a motion
    /// that pushes what it meets; the last call before the step counts. A turn alone pivots about
    /// the centre of mass set by SetCenterOfMass (kinematic bodies too), else about the origin.
    void MovePosition(math::Vec2 position);
    void MoveRotation(float degrees);

    void AddForce(math::Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(math::Vec2 force, math::Vec2 worldPoint,
                            ForceMode2D mode = ForceMode2D::Force);
    /// Newton-metres (Force) or kg·m²/s (Impulse), counter-clockwise.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// Centre of mass in the body's own frame; set, it stays put when colliders change.
    math::Vec2 centerOfMass() const;
    void SetCenterOfMass(math::Vec2 local);
    /// Goes back to the centre of mass the colliders give.
    void ResetCenterOfMass();
    math::Vec2 worldCenterOfMass() const;

    /// Whether the body exists in the 2D world now (enabled, on an active object).
    bool isSimulated() const { return proxy_ != nullptr; }

    static void Reflect(Reflector<Rigidbody2D>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics2d::World2D;
    bool Refuse(const char* what, float value) const;
    bool Refuse(const char* what, math::Vec2 value) const;
    void ApplySettings();
    void Release(bool reattachColliders);

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
    std::shared_ptr<PhysicsMaterial2D> material_;

    // Held while the body is not simulated, and handed to it when it is made.
    math::Vec2 velocity_;
    float angularVelocity_ = 0;
    bool customCenter_ = false;
    math::Vec2 center_;

    physics2d::BodyProxy* proxy_ = nullptr;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RigidbodyType2D, {engine::RigidbodyType2D::Dynamic, "Dynamic"},
                  {engine::RigidbodyType2D::Kinematic, "Kinematic"},
                  {engine::RigidbodyType2D::Static, "Static"});
ENGINE_ENUM_NAMES(engine::CollisionDetectionMode2D,
                  {engine::CollisionDetectionMode2D::Discrete, "Discrete"},
                  {engine::CollisionDetectionMode2D::Continuous, "Continuous"});
ENGINE_ENUM_NAMES(engine::ForceMode2D, {engine::ForceMode2D::Force, "Force"},
                  {engine::ForceMode2D::Impulse, "Impulse"});
