#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/Quat.h"
#include "support/NearVectors.h"

using math::Quat;
using math::Vec3;
using testing_support::ExpectNear;

namespace {

constexpr float kTolerance = 1e-5f;

// Same rotation, possibly with the opposite sign.
void ExpectSameRotation(Quat a, Quat b, float tol = 1e-5f) {
    float s = Quat::Dot(a, b) < 0 ? -1.f : 1.f;
    EXPECT_NEAR(a.x, s * b.x, tol);
    EXPECT_NEAR(a.y, s * b.y, tol);
    EXPECT_NEAR(a.z, s * b.z, tol);
    EXPECT_NEAR(a.w, s * b.w, tol);
}

// Angle in degrees between two rotations, in double: Quat::Angle reads anything below about a
// sixth of a degree as zero.
double DegreesBetween(Quat a, Quat b) {
    double x = double(a.w) * b.x - double(a.x) * b.w - double(a.y) * b.z + double(a.z) * b.y;
    double y = double(a.w) * b.y + double(a.x) * b.z - double(a.y) * b.w - double(a.z) * b.x;
    double z = double(a.w) * b.z - double(a.x) * b.y + double(a.y) * b.x - double(a.z) * b.w;
    double w = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return 2 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w)) * 180 / std::numbers::pi;
}

}  // namespace

TEST(Quat, EulerRotatesAboutZThenXThenY) {
    struct Case {
        Vec3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},  // yaw turns forward to the right
        {{90, 0, 0}, Vec3::Forward(), {0, -1, 0}},     // pitch down
        {{0, 0, 90}, Vec3::Right(), Vec3::Up()},       // roll about +z
        {{90, 90, 0}, Vec3::Up(), Vec3::Right()},      // x first, then y
        {{0, 90, 90}, Vec3::Right(), Vec3::Up()},      // z first, then y leaves up alone
        {{90, 0, 90}, Vec3::Right(), {0, 0, 1}},       // z then x
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quat::Euler(c.euler) * c.input, c.expected, kTolerance);
    }
}

TEST(Quat, EulerAnglesReadBackTheSameRotation) {
    const Vec3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {89, 0, 0},     {90, 30, 0},
                           {-90, 10, 0}, {0, 0, 359},   {120, 200, 300}};
    for (Vec3 e : angles) {
        Quat q = Quat::Euler(e);
        ExpectSameRotation(Quat::Euler(q.EulerAngles()), q);
    }
    ExpectNear(Quat::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f);
}

// Near a pitch of 90 degrees yaw and roll turn about nearly the same axis, so the angles read
// back may split them differently: the rotation they make must still be the same.
TEST(Quat, EulerAnglesOfASteepPitchGiveBackTheRotation) {
    const float pitches[] = {80, 84, 87, 88.5f, 89, 89.5f, 89.9f, 89.99f, 89.999f, 90};
    const float yaws[] = {0, 30, 135, 250, -100};
    const float rolls[] = {0, 15, 90, 200, -60};
    for (float pitch : pitches) {
        for (float sign : {1.f, -1.f}) {
            for (float yaw : yaws) {
                for (float roll : rolls) {
                    Quat q = Quat::Euler(sign * pitch, yaw, roll);
                    Vec3 e = q.EulerAngles();
                    EXPECT_LT(DegreesBetween(Quat::Euler(e), q), 1e-4)
                        << "pitch " << sign * pitch << " yaw " << yaw << " roll " << roll
                        << " read back as " << e.x << "," << e.y << "," << e.z;
                }
            }
        }
    }
}

TEST(Quat, LookRotationPointsForwardAlongTheGivenDirection) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
    for (Vec3 d : dirs) {
        Quat q = Quat::LookRotation(d);
        ExpectNear(q * Vec3::Forward(), d.Normalized(), kTolerance);
    }
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::Up(), Vec3::Up(), kTolerance);
}

TEST(Quat, FromToRotationTakesTheShortestArc) {
    Quat q = Quat::FromToRotation(Vec3::Right(), Vec3::Up());
    ExpectNear(q * Vec3::Right(), Vec3::Up(), kTolerance);
    ExpectNear(q * Vec3::Forward(), Vec3::Forward(), kTolerance);
    ExpectNear(Quat::FromToRotation(Vec3::Right(), -Vec3::Right()) * Vec3::Right(), -Vec3::Right(),
               kTolerance);
}

TEST(Quat, SlerpClampsButUnclampedExtrapolates) {
    Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    ExpectSameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
    ExpectSameRotation(Quat::Slerp(a, b, 2.f), b);
    ExpectSameRotation(Quat::SlerpUnclamped(a, b, 2.f), Quat::Euler(0, 180, 0));
}

TEST(Quat, AngleAxisRoundTrips) {
    Quat q = Quat::AngleAxis(73, {1, 2, 3});
    float angle;
    Vec3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 73, 1e-3f);
    ExpectNear(axis, Vec3{1, 2, 3}.Normalized(), kTolerance);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), 73, 1e-2f);
}
