#pragma once

#include <memory>
#include <vector>

#include "platform/physics3d/Collider.h"

namespace engine {

class Mesh;

/// The convex hull of a mesh's vertices: its own points when set, else its mesh, else the mesh of
/// the MeshFilter on the same object (a cut piece gets its collider this way), read when the
/// collider is placed.
class MeshCollider final : public Collider {
public:
    ~MeshCollider() override;

    const std::vector<math::Vec3>& points() const { return points_; }
    /// Needs at least 4 finite points that do not all lie in one plane; else refused with a
    /// warning.
    bool SetPoints(std::vector<math::Vec3> points);
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// Reads the mesh again: after the mesh it takes its hull from was replaced or cut.
    void RefreshShape() { Refit(); }

    static void Reflect(Reflector<MeshCollider>& r);

protected:
    ColliderShape Shape() const override;

private:
    std::vector<math::Vec3> points_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
