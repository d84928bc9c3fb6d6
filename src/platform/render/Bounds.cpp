#include "platform/render/Bounds.h"

#include <cmath>

namespace engine {

Bounds Bounds::Transformed(const math::Mat4& m) const {
    // The new half-size is the absolute matrix applied to the old one (Arvo's method).
    math::Vec3 c = m.MultiplyPoint3x4(center);
    math::Vec3 e{
        std::abs(m.m[0]) * extents.x + std::abs(m.m[4]) * extents.y + std::abs(m.m[8]) * extents.z,
        std::abs(m.m[1]) * extents.x + std::abs(m.m[5]) * extents.y + std::abs(m.m[9]) * extents.z,
        std::abs(m.m[2]) * extents.x + std::abs(m.m[6]) * extents.y +
            std::abs(m.m[10]) * extents.z};
    return {c, e};
}

}  // namespace engine
