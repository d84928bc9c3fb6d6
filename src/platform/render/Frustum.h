#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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

/// The same planes laid out by component, for testing many boxes: four planes at a time in
/// vector registers (SSE, NEON), the same sums in the same order as Frustum::Overlaps, so the
/// two always agree.
struct FrustumPlanes {
    using Lanes = float __attribute__((vector_size(16)));
    // Planes 0-3 and 4-5; the two spare lanes hold a plane every box passes.
    Lanes nx[2], ny[2], nz[2], d[2], ax[2], ay[2], az[2];
    float n1[8];  // |nx| + |ny| + |nz|: how fast a plane's sum moves with the box's centre

    explicit FrustumPlanes(const Frustum& f) {
        for (size_t i = 0; i < 8; ++i) {
            const Frustum::Plane p = i < 6 ? f.planes[i] : Frustum::Plane{{0, 0, 0}, 1};
            const size_t g = i / 4, l = i % 4;
            nx[g][l] = p.normal.x;
            ny[g][l] = p.normal.y;
            nz[g][l] = p.normal.z;
            d[g][l] = p.d;
            ax[g][l] = std::abs(p.normal.x);
            ay[g][l] = std::abs(p.normal.y);
            az[g][l] = std::abs(p.normal.z);
            n1[i] = std::abs(p.normal.x) + std::abs(p.normal.y) + std::abs(p.normal.z);
        }
    }

    bool Overlaps(const Bounds& b) const {
        const Lanes cx = Splat(b.center.x), cy = Splat(b.center.y), cz = Splat(b.center.z);
        const Lanes ex = Splat(b.extents.x), ey = Splat(b.extents.y), ez = Splat(b.extents.z);
        auto outside = [&](size_t g) {
            const Lanes reach = ax[g] * ex + ay[g] * ey + az[g] * ez;
            const Lanes along = nx[g] * cx + ny[g] * cy + nz[g] * cz;
            return along + d[g] + reach < Splat(0);
        };
        const auto out = outside(0) | outside(1);
        return (out[0] | out[1] | out[2] | out[3]) == 0;
    }

    /// As Overlaps, and `keepRadius`: how far the centre may move along each axis, the extents
    /// unchanged, before the answer could differ (0: test again). Rounding of the sums is
    /// allowed for with a wide margin, so a kept answer is the one the sums would give.
    bool Overlaps(const Bounds& b, float& keepRadius) const {
        const Lanes cx = Splat(b.center.x), cy = Splat(b.center.y), cz = Splat(b.center.z);
        const Lanes ex = Splat(b.extents.x), ey = Splat(b.extents.y), ez = Splat(b.extents.z);
        Lanes sum[2], reach[2];
        for (size_t g = 0; g < 2; ++g) {
            reach[g] = ax[g] * ex + ay[g] * ey + az[g] * ez;
            const Lanes along = nx[g] * cx + ny[g] * cy + nz[g] * cz;
            sum[g] = along + d[g] + reach[g];
        }
        const auto out = (sum[0] < Splat(0)) | (sum[1] < Splat(0));
        const bool overlaps = (out[0] | out[1] | out[2] | out[3]) == 0;
        keepRadius = KeepRadius(b, sum, reach, overlaps);
        return overlaps;
    }

private:
    float KeepRadius(const Bounds& b, const Lanes (&sum)[2], const Lanes (&reach)[2],
                     bool overlaps) const {
        const float c =
            std::max({std::abs(b.center.x), std::abs(b.center.y), std::abs(b.center.z)});
        const float e = std::max({b.extents.x, b.extents.y, b.extents.z});
        if (!std::isfinite(c) || !std::isfinite(e)) return 0;
        // Seen: every plane must stay passed; hidden: the plane it is furthest outside of must
        // stay failed. A plane's sum moves by at most n1 times the move on any one axis.
        float radius = overlaps ? INFINITY : 0;
        for (size_t i = 0; i < 6; ++i) {
            const size_t g = i / 4, l = i % 4;
            if (n1[i] == 0) continue;  // its sum does not depend on where the box is
            const float s = sum[g][l];
            // Both the last sums and the next ones round: far more than either could.
            const float error =
                4e-6f * (n1[i] * (2 * c + 1) + std::abs(d[g][l]) + reach[g][l]) + 1e-30f;
            if (overlaps) {
                radius = std::min(radius, (s - error) / n1[i]);
            } else if (s < 0) {
                radius = std::max(radius, (-s - error) / n1[i]);
            }
        }
        // A move no longer than the centre's distance from the origin (plus one) keeps the
        // rounding within the margin above.
        radius = std::min(radius, c + 1) * 0.999f;
        return radius > 0 ? radius : 0;
    }

    static Lanes Splat(float v) { return Lanes{v, v, v, v}; }
};

}  // namespace engine
