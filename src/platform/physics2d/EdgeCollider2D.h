#pragma once

#include <vector>

#include "platform/physics2d/Collider2D.h"

namespace engine {

/// An open line of segments through `points`, solid from both sides.
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<math::Vec2>& points() const { return points_; }
    /// Needs at least 2 finite points; a bad list is refused with a warning.
    bool SetPoints(std::vector<math::Vec2> points);
    int pointCount() const { return static_cast<int>(points_.size()); }

    static void Reflect(Reflector<EdgeCollider2D>& r);

protected:
    void CollectShapes(ColliderShapes2D& out) const override;

private:
    std::vector<math::Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace engine
