/*
 * Normalizing and angle measurement for vectors, where input too short to give a direction yields
 * zero instead of a division by almost nothing.
 */
#include <algorithm>

#include "math/Angles.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace math {

namespace {
constexpr float kNormalizeEpsilon = 0.00001f;
}  // namespace

Vec2 Vec2::Normalized() const {
    float len = Length();
    return len > kNormalizeEpsilon ? *this / len : Vec2{};
}

Vec3 Vec3::Normalized() const {
    float len = Length();
    return len > kNormalizeEpsilon ? *this / len : Vec3{};
}

float Vec3::Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0;
    // Rounding can push the quotient slightly past 1, where acos gives NaN.
    float c = std::clamp(Dot(a, b) / denom, -1.f, 1.f);
    return std::acos(c) * kRadToDeg;
}

}  // namespace math
