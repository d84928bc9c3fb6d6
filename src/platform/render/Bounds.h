#pragma once

#include <algorithm>

#include "math/Mat4.h"
#include "math/Vec3.h"

namespace engine {

/// An axis-aligned box given by its centre and half-size, as renderers report their extent.
struct Bounds {
    math::Vec3 center{};
    math::Vec3 extents{};

    static Bounds FromMinMax(math::Vec3 min, math::Vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    math::Vec3 min() const { return center - extents; }
    math::Vec3 max() const { return center + extents; }
    math::Vec3 size() const { return extents * 2.f; }

    void Encapsulate(math::Vec3 p) {
        math::Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    bool Contains(math::Vec3 p) const {
        math::Vec3 d = p - center;
        return std::abs(d.x) <= extents.x && std::abs(d.y) <= extents.y &&
               std::abs(d.z) <= extents.z;
    }
    /// The box around this one after `m` moves, turns and scales it.
    Bounds Transformed(const math::Mat4& m) const;
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
