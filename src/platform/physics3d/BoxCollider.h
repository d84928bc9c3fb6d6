#pragma once

#include "platform/physics3d/Collider.h"

namespace engine {

/// A box of `size` about `center`, in the object's own frame.
class BoxCollider final : public Collider {
public:
    math::Vec3 center() const { return center_; }
    void SetCenter(math::Vec3 center);
    math::Vec3 size() const { return size_; }
    void SetSize(math::Vec3 size);
    /// Centre and size from the bounds of the mesh of the MeshFilter on the same object, as a box
    /// added at run time around a drawn piece needs; false, with a warning, without a mesh.
    bool FitToMesh();

    static void Reflect(Reflector<BoxCollider>& r);

protected:
    ColliderShape Shape() const override;

private:
    math::Vec3 center_;
    math::Vec3 size_{1, 1, 1};
};

}  // namespace engine
