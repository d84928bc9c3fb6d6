#pragma once

#include <cmath>

#include "math/ColorRGBA.h"
#include "math/Quat.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

// How each tweenable value type blends, rounds and is checked for numbers.
namespace engine::tween::blend {

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(math::Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
inline bool Finite(math::Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
inline bool Finite(math::ColorRGBA c) {
    return Finite(c.r) && Finite(c.g) && Finite(c.b) && Finite(c.a);
}
inline bool Finite(math::Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

inline float Rounded(float v) {
    return std::round(v);
}
inline math::Vec2 Rounded(math::Vec2 v) {
    return {Rounded(v.x), Rounded(v.y)};
}
inline math::Vec3 Rounded(math::Vec3 v) {
    return {Rounded(v.x), Rounded(v.y), Rounded(v.z)};
}
inline math::ColorRGBA Rounded(math::ColorRGBA c) {
    return {Rounded(c.r), Rounded(c.g), Rounded(c.b), Rounded(c.a)};
}
inline math::Quat Rounded(math::Quat q) {
    return q;
}

// Linear values move by the change; `loops` whole changes come first (incremental loops).
template <class T>
struct Blend {
    static T RelativeEnd(T start, T offset) { return start + offset; }
    static T Change(T start, T end) { return end - start; }
    static T At(T start, T /*end*/, T change, float eased, int loops) {
        if (loops == 0) return start + change * eased;
        return start + change * (static_cast<float>(loops) + eased);
    }
};

// Rotations turn the shortest way; a relative end is a turn after the start.
template <>
struct Blend<math::Quat> {
    using Quat = math::Quat;
    static Quat RelativeEnd(Quat start, Quat offset) { return start * offset; }
    static Quat Change(Quat start, Quat end) { return Quat::Inverse(start) * end; }
    static Quat At(Quat start, Quat end, Quat change, float eased, int loops) {
        if (loops == 0) return Quat::SlerpUnclamped(start, end, eased);
        float degrees;
        math::Vec3 axis;
        change.ToAngleAxis(degrees, axis);
        return start * Quat::AngleAxis(degrees * (static_cast<float>(loops) + eased), axis);
    }
};

}  // namespace engine::tween::blend
