#pragma once

#include <vector>

#include "math/Vec3.h"

namespace engine {

/// The shape a 3D collider describes, in its object's own frame before scale.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexHull };
    Kind kind = Kind::None;
    math::Vec3 center;
    math::Vec3 size;                 // Box
    float radius = 0;                // Sphere, Capsule
    float height = 0;                // Capsule, end to end
    int axis = 1;                    // Capsule: 0 x, 1 y, 2 z
    std::vector<math::Vec3> points;  // ConvexHull
};

}  // namespace engine
