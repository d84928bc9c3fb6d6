#pragma once

#include <memory>
#include <string>

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/physics2d/ColliderShapes2D.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

class PhysicsMaterial2D;
class Rigidbody2D;

namespace physics2d {
struct ColliderProxy;
class World2D;
}  // namespace physics2d

/// Base of the 2D colliders. A collider belongs to the rigid body on its object or the nearest
/// one above it; without one it is fixed in the world and follows its transform when a script
/// moves it. Its shapes follow the transform's scale. Disabling it (or its object) ends its
/// contacts: the exit callbacks come with the next step, or at once when it is destroyed.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// A trigger area reports overlaps (OnTrigger...2D) and stops nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Shift of the shapes in the object's own frame.
    math::Vec2 offset() const { return offset_; }
    void SetOffset(math::Vec2 offset);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    /// The surface in use: the collider's material, else its body's, else the default.
    float friction() const;
    float bounciness() const;

    /// The body this collider belongs to, or null when it is fixed in the world.
    Rigidbody2D* attachedRigidbody() const;
    /// Shapes placed in the 2D world now; 0 while the collider is inert.
    int shapeCount() const;
    /// Whether a world point lies inside one of the collider's shapes.
    bool OverlapPoint(math::Vec2 worldPoint) const;

    static void Reflect(Reflector<Collider2D>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The collider's shapes in its own frame, offset applied, before scale. Shapes that turn out
    /// unusable once placed are dropped; when none is usable the last good ones stay.
    virtual void CollectShapes(ColliderShapes2D& out) const = 0;
    /// Rebuilds the placed shapes after a change of the collider's own settings.
    void Refit();
    /// False when a polygon of `shapes`, placed where the collider is now, is one the 2D world
    /// cannot build (its corners nearly in line).
    bool PolygonsBuildable(const ColliderShapes2D& shapes) const;
    /// "CircleCollider2D on \"Ball\"": for warnings.
    std::string Describe() const;

private:
    friend class physics2d::World2D;

    bool isTrigger_ = false;
    math::Vec2 offset_;
    std::shared_ptr<PhysicsMaterial2D> material_;

    physics2d::ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
