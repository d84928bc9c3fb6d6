// Vectors compared component by component, for tests.
#pragma once

#include <gtest/gtest.h>

#include "math/Vec2.h"
#include "math/Vec3.h"

namespace testing_support {

/// Expects each component of `a` within `tolerance` of the same component of `b`.
inline void ExpectNear(math::Vec2 a, math::Vec2 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

/// Expects each component of `a` within `tolerance` of the same component of `b`.
inline void ExpectNear(math::Vec3 a, math::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace testing_support
