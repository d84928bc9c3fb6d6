#pragma once

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

class Rigidbody;

namespace physics3d {
struct JointProxy;
class World3D;
}  // namespace physics3d

/// Base of the 3D joints. A joint holds the rigid body on its own object to `connectedBody`, or to
/// the world when there is none, as they stand when the joint is made. It exists while it is
/// enabled and both bodies do; destroying the component removes it.
///
/// The mass scales make the joint hold more firmly as they rise: the solver gives the joint's rows
/// a softness that falls and an error correction that rises with massScale × connectedMassScale,
/// and more passes of their own, so that a held body sags less under the same load.
class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Where the joint sits, in the own object's frame.
    math::Vec3 anchor() const { return anchor_; }
    void SetAnchor(math::Vec3 anchor);
    /// Whether the two jointed bodies may collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    float massScale() const { return massScale_; }
    /// Refused with a warning when not a positive number.
    void SetMassScale(float scale);
    float connectedMassScale() const { return connectedMassScale_; }
    void SetConnectedMassScale(float scale);

    /// Whether the joint holds in the 3D world now.
    bool isHolding() const;

    static void Reflect(Reflector<Joint>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Remakes the constraint after a setting of a derived joint changed.
    void Remake();

private:
    friend class physics3d::World3D;
    bool AcceptScale(float scale, const char* what) const;

    Ref<Rigidbody> connectedBody_;
    math::Vec3 anchor_;
    bool enableCollision_ = false;
    float massScale_ = 1;
    float connectedMassScale_ = 1;
    physics3d::JointProxy* proxy_ = nullptr;
};

}  // namespace engine
