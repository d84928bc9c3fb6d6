#pragma once

#include <vector>

#include "math/Vec3.h"

namespace engine {

/// A component that can tell the points of its mesh (in its object's own frame), for a
/// MeshCollider on the same object that has no points of its own.
class ConvexPointSource {
public:
    virtual ~ConvexPointSource() = default;
    virtual std::vector<math::Vec3> ColliderPoints() const = 0;
};

}  // namespace engine
