#pragma once

#include <array>
#include <cmath>

#include "math/Mat4.h"
#include "platform/render/Bounds.h"

namespace engine {

/// The six planes of a view volume, pointing inwards, for culling boxes.
struct Frustum {
    struct Plane {
        math::Vec3 normal;
        float d;
    };
    std::array<Plane, 6> planes;

    /// From a projection-times-view matrix in GL clip space (-w <= x, y, z <= w).
    static Frustum FromMatrix(const math::Mat4& m) {
        Frustum f;
        auto row = [&](int r) {
            return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)};
        };
        auto w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            auto a = row(axis);
            for (int side = 0; side < 2; ++side) {
                float s = side == 0 ? 1.f : -1.f;
                Plane& p = f.planes[static_cast<size_t>(axis * 2 + side)];
                p.normal = {w[0] + s * a[0], w[1] + s * a[1], w[2] + s * a[2]};
                p.d = w[3] + s * a[3];
            }
        }
        return f;
    }

    /// False only when the box lies wholly outside one plane.
    bool Overlaps(const Bounds& b) const {
        for (const Plane& p : planes) {
            float reach = std::abs(p.normal.x) * b.extents.x + std::abs(p.normal.y) * b.extents.y +
                          std::abs(p.normal.z) * b.extents.z;
            if (math::Vec3::Dot(p.normal, b.center) + p.d + reach < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
