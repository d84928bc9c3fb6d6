/*
 * Makes one edge shape between each point and the next, and keeps unusable lists from replacing
 * the current line.
 */
#include "platform/physics2d/EdgeCollider2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::EdgeCollider2D, engine::Collider2D)

namespace engine {

void EdgeCollider2D::Reflect(Reflector<EdgeCollider2D>& r) {
    r.Field("points", &EdgeCollider2D::points_);
}

bool EdgeCollider2D::SetPoints(std::vector<math::Vec2> points) {
    bool finite = true;
    // Checked before anything is assigned, so a refused list leaves both the points and the placed
    // shapes alone.
    for (math::Vec2 p : points) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (points.size() < 2 || !finite) {
        Log::Warning(
            "{}: an edge needs at least 2 finite points (got {}{}); keeping the last good line",
            Describe(), points.size(), finite ? "" : ", not all finite");
        return false;
    }
    points_ = std::move(points);
    Refit();
    return true;
}

void EdgeCollider2D::CollectShapes(ColliderShapes2D& out) const {
    // 4 points give 3 edges, 0 or 1 give none; `i + 1 < size` avoids the unsigned wrap of `size -
    // 1` on an empty list.
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        out.edges.push_back({points_[i] + offset(), points_[i + 1] + offset()});
}

}  // namespace engine
