#pragma once

#include <vector>

#include "platform/physics3d/Collider.h"

namespace engine {

/// The convex hull of a mesh's points. The points are its own when set, else those of a
/// ConvexPointSource on the same object (a mesh, a cut piece), read when the collider is placed.
class MeshCollider final : public Collider {
public:
    const std::vector<math::Vec3>& points() const { return points_; }
    /// Needs at least 4 finite points that do not all lie in one plane; else refused with a
    /// warning.
    bool SetPoints(std::vector<math::Vec3> points);

    static void Reflect(Reflector<MeshCollider>& r) { r.Field("points", &MeshCollider::points_); }

protected:
    ColliderShape Shape() const override;

private:
    std::vector<math::Vec3> points_;
};

}  // namespace engine
