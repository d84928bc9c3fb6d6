#pragma once

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/physics3d/BodyKinds.h"
#include "platform/physics3d/ForceMode.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

namespace physics3d {
struct BodyProxy;
class World3D;
}  // namespace physics3d

/// A 3D rigid body. It takes its placement from its transform when enabled and whenever a script
/// moves the transform, and writes position and rotation back after each step while it moves.
/// Colliders on its object and on descendants without a body of their own belong to it; its centre
/// of mass and inertia come from their shapes, its mass is what is set.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// A mass that is not a positive number is refused with a warning.
    void SetMass(float mass);
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// Kinematic bodies move only when their transform or MovePosition moves them,
    /// and push dynamic bodies aside; they still report contacts, with fixed scenery too.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    /// Frozen axes also lose their share of the current velocity.
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const {
        return HasAll(constraints_, RigidbodyConstraints::FreezeRotation);
    }
    /// Sets or clears the rotation flags only, leaving the position flags as they are.
    void SetFreezeRotation(bool freeze);
    /// The kinds of body this one collides with (Everything by default). Two bodies meet only
    /// when each admits the other's kind; fixed scenery admits every rigid body. A body that
    /// admits no dynamic bodies neither pushes them nor reports them.
    BodyKinds collidesWith() const { return collidesWith_; }
    void SetCollidesWith(BodyKinds kinds);

    math::Vec3 velocity() const;
    void SetVelocity(math::Vec3 velocity);
    /// Radians per second about each world axis.
    math::Vec3 angularVelocity() const;
    void SetAngularVelocity(math::Vec3 radiansPerSecond);

    math::Vec3 position() const;
    math::Quat rotation() const;
    /// Places the body there in the next step (a kinematic body sweeps there, pushing what it
    /// meets).
    void MovePosition(math::Vec3 position);

    void AddForce(math::Vec3 force, ForceMode mode = ForceMode::Force);
    /// A force along the body's own axes.
    void AddRelativeForce(math::Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(math::Vec3 force, math::Vec3 worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(math::Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A push away from `position` through the centre of mass, falling off linearly to nothing at
    /// `radius` (radius 0: full strength at any distance). `upwardsModifier` lowers the apparent
    /// centre so that the push also lifts.
    void AddExplosionForce(float force, math::Vec3 position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    /// Centre of mass in the object's own frame, and in the world.
    math::Vec3 centerOfMass() const;
    math::Vec3 worldCenterOfMass() const;

    /// Whether the body exists in the 3D world now (enabled, on an active object).
    bool isSimulated() const { return proxy_ != nullptr; }

    static void Reflect(Reflector<Rigidbody>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics3d::World3D;
    bool Refuse(const char* what, math::Vec3 value) const;
    void ApplySettings();
    void Release(bool reattachColliders);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    BodyKinds collidesWith_ = BodyKinds::Everything;

    // Held while the body is not simulated, and handed to it when it is made.
    math::Vec3 velocity_;
    math::Vec3 angularVelocity_;

    physics3d::BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
