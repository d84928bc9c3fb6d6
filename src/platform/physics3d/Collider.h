#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/physics3d/ColliderShape.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

class Rigidbody;

namespace physics3d {
struct ColliderProxy;
class World3D;
}  // namespace physics3d

/// Base of the 3D colliders. A collider belongs to the rigid body on its object or the nearest one
/// above; without one it is fixed scenery that follows its transform when a script moves it. Its
/// shape follows the transform's scale. Disabling it ends its contacts with exits in the next
/// step; destroying it, at once.
class Collider : public Component {
public:
    ~Collider() override;

    Rigidbody* attachedRigidbody() const;
    /// A body's surface is the mean of its colliders'; two surfaces in contact multiply.
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    /// Whether the collider has a shape in the 3D world now.
    bool hasShape() const;

    static void Reflect(Reflector<Collider>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The collider's shape in its own frame before scale.
    virtual ColliderShape Shape() const = 0;
    /// Rebuilds the placed shape after a change of the collider's own settings.
    void Refit();
    /// "BoxCollider on \"Crate\"": for warnings.
    std::string Describe() const;

private:
    friend class physics3d::World3D;

    float friction_ = 0.6f;
    float bounciness_ = 0;
    physics3d::ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
