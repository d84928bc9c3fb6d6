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
    /// Convex polygons of at most 8 corners each, one after another: polygon i has
    /// polygonSizes[i] corners (stored flat so that a reused set allocates nothing).
    std::vector<math::Vec2> polygonCorners;
    std::vector<int> polygonSizes;
    std::vector<Edge> edges;

    void AddPolygon(const math::Vec2* corners, int count, math::Vec2 shift = {}) {
        for (int i = 0; i < count; ++i) polygonCorners.push_back(corners[i] + shift);
        polygonSizes.push_back(count);
    }
    void clear() {
        circles.clear();
        polygonCorners.clear();
        polygonSizes.clear();
        edges.clear();
    }
    bool empty() const { return circles.empty() && polygonSizes.empty() && edges.empty(); }
};

}  // namespace engine
