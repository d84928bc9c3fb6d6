#include "math/Quat.h"

#include <algorithm>
#include <cmath>

#include "math/Angles.h"

namespace math {

namespace {

// Beyond this pitch (about 70 degrees) yaw and roll turn about nearly the same axis, and float
// reading them back would lose up to a fifth of a degree of the rotation near 90.
constexpr float kSteepPitchSine = 0.94f;

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    return r >= 360.f ? 0.f : r;
}

float Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    return f >= 360.f ? 0.f : f;
}

// Euler angles of a steeply pitched rotation, in double: yaw and roll are known only through
// matrix entries as small as the pitch's cosine. The entries are written for any quaternion
// length, so the float rounding of the length does not leak into them.
Vec3 SteepEulerAngles(Quat q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double r12 = 2 * (y * z - w * x);
    double r10 = 2 * (x * y + w * z), r11 = w * w - x * x + y * y - z * z;
    double cosX = std::hypot(r10, r11);
    double ex = std::atan2(-r12, cosX), ey, ez;
    if (cosX > 1e-9) {
        ey = std::atan2(2 * (x * z + w * y), w * w - x * x - y * y + z * z);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: z and y turn about the same axis; put all of it into y.
        ey = std::atan2(2 * (w * y - x * z), w * w + x * x - y * y - z * z);
        ez = 0;
    }
    const double degrees = kRadToDeg;
    return {Wrap360(ex * degrees), Wrap360(ey * degrees), Wrap360(ez * degrees)};
}

// Quaternion of an orthonormal basis given as the columns of a rotation matrix.
Quat FromBasis(Vec3 cx, Vec3 cy, Vec3 cz) {
    float m00 = cx.x, m01 = cy.x, m02 = cz.x;
    float m10 = cx.y, m11 = cy.y, m12 = cz.y;
    float m20 = cx.z, m21 = cy.z, m22 = cz.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quat Quat::Euler(Vec3 d) {
    Quat qx = AngleAxis(d.x, Vec3::Right());
    Quat qy = AngleAxis(d.y, Vec3::Up());
    Quat qz = AngleAxis(d.z, Vec3::Forward());
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 right = Vec3::Cross(up, f).Normalized();
    if (right.SqrLength() == 0) {
        // Forward parallel to up: any right-angle axis will do; keep the turn shortest.
        return FromToRotation(Vec3::Forward(), f);
    }
    Vec3 u = Vec3::Cross(f, right);
    return FromBasis(right, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0) return Identity();
    float d = Vec3::Dot(a, b);
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float cosTheta = Dot(a, b);
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    if (cosTheta > 0.9995f) {
        wa = 1.f - t;
        wb = t;
    } else {
        float theta = std::acos(std::clamp(cosTheta, -1.f, 1.f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.f, 1.f));
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    return d > 0.999999f ? 0.f : 2.f * std::acos(d) * kRadToDeg;
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    // Rotation matrix entries needed to undo R = Ry * Rx * Rz.
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float sx = std::clamp(-r12, -1.f, 1.f);
    if (std::fabs(sx) >= kSteepPitchSine) return SteepEulerAngles(q);
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float ex = std::asin(sx);
    float ey = std::atan2(r02, r22);
    float ez = std::atan2(r10, r11);
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

void Quat::ToAngleAxis(float& degrees, Vec3& axis) const {
    Quat q = Normalized();
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.f * std::acos(std::clamp(q.w, -1.f, 1.f)) * kRadToDeg;
    float s = std::sqrt(std::max(0.f, 1.f - q.w * q.w));
    axis = s < 1e-6f ? Vec3::Right() : Vec3{q.x / s, q.y / s, q.z / s};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * w + Vec3::Cross(u, t);
}

}  // namespace math
