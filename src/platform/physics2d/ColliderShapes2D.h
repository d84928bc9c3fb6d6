#pragma once

#include <vector>

#include "math/Vec2.h"

namespace engine {

/// The shapes a 2D collider is made of, in its object's own frame before scale: what each
/// collider kind describes and the 2D world places on its body.
struct ColliderShapes2D {
    struct Circle {
        math::Vec2 center;
        float radius = 0;
    };
    struct Edge {
        math::Vec2 from, to;
    };
    std::vector<Circle> circles;
    /// Convex, at most 8 corners each.
    std::vector<std::vector<math::Vec2>> polygons;
    std::vector<Edge> edges;

    bool empty() const { return circles.empty() && polygons.empty() && edges.empty(); }
};

}  // namespace engine
