/*
 * Checks that CachedBox, which keeps results between calls, gives the same answers as working them
 * out afresh. Refit is compared bit for bit with Bounds::Transformed, and Cull is compared with
 * Frustum::Overlaps on the box's current bounds. One box is carried through many small changes on
 * purpose, since a stale result can only show up on a box with a history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/Mat4.h"
#include "math/Quat.h"
#include "platform/render/CachedBox.h"
#include "platform/render/Frustum.h"

using namespace engine;
using math::Mat4;
using math::Quat;
using math::Vec3;

namespace {

// Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and no rounding
// difference is forgiven.
bool SameBits(const Bounds& a, const Bounds& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A view like the game's: 60 degrees, 9:16, looking along +z from z = -10.
Mat4 ViewProjection() {
    // t and r are half the height and half the width of the near plane: 0.3 * tan(30 degrees) is
    // about 0.173, and 9/16 of that about 0.097.
    const float n = 0.3f, f = 100, t = std::tan(30.f * 3.14159265f / 180) * n, r = t * 9 / 16;
    Mat4 p;
    p.m[0] = n / r;
    p.m[5] = n / t;
    p.m[10] = (f + n) / (f - n);
    p.m[11] = 1;
    p.m[14] = -2 * f * n / (f - n);
    p.m[15] = 0;
    return p * Mat4::Translation({0, 0, 10});
}

}  // namespace

TEST(CachedBoxTest, RefittingGivesTheBitsOfTheFullSumsWhetherOrNotOnlyThePositionChanged) {
    const Bounds local{{0.25f, -0.5f, 0.125f}, {0.5f, 1.5f, 0.75f}};
    struct Case {
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
    };
    // The order matters, as each case is a change from the one before. The second, fourth and
    // sixth change only the position, the others rotation or scale too; 1e5 makes any difference
    // in rounding show.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                          {{3.3f, -1.7f, 12}, {0, 0, 0}, {1, 1, 1}},
                          {{3.3f, -1.7f, 12}, {30, 45, 10}, {1, 1, 1}},
                          {{-0.1f, 1e5f, 3}, {30, 45, 10}, {1, 1, 1}},
                          {{-0.1f, 1e5f, 3}, {-90, 0, 180}, {2, 0.5f, 3}},
                          {{7, 7, 7}, {-90, 0, 180}, {2, 0.5f, 3}},
                          {{7, 7, 7}, {0, 0, 0}, {-1, 1, 1}}};
    CachedBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << " " << c.euler.x << " " << c.scale.x);
        const Mat4 m = Mat4::TRS(c.position, Quat::Euler(c.euler), c.scale);
        box.Refit(local, m, /*sameLocal=*/true);
        EXPECT_TRUE(SameBits(box.bounds(), local.Transformed(m)));
    }
    // Another mesh under the same matrix is fitted again.
    const Bounds other{{1, 2, 3}, {4, 5, 6}};
    // The same matrix as in the last case, so sameLocal = false is all that tells the box to fit
    // again.
    const Mat4 m = Mat4::TRS({7, 7, 7}, Quat::Euler({0, 0, 0}), {-1, 1, 1});
    box.Refit(other, m, /*sameLocal=*/false);
    EXPECT_TRUE(SameBits(box.bounds(), other.Transformed(m)));
}

TEST(CachedBoxTest, AKeptVisibilityIsAlwaysTheOneTheFullTestGives) {
    const Frustum frustum = Frustum::FromMatrix(ViewProjection());
    const FrustumPlanes planes(frustum);
    // Boxes wander in and out of the view through every plane, in small steps and large ones,
    // the far plane and the sides included; each step's answer is checked against the full test.
    struct Walk {
        Vec3 start;
        Vec3 step;
        Vec3 extents;
    };
    // Over 4000 steps the first walk goes from x = -20 to about 32, through both sides, and the
    // second from y = -30 to 54. The third comes in through the near plane, the fourth leaves past
    // the far plane at z = 90, the fifth takes large steps, and the last only wobbles in full
    // view.
    const Walk walks[] = {{{-20, 0, 10}, {0.013f, 0.0003f, 0}, {0.5f, 0.5f, 0.5f}},
                          {{0, -30, 20}, {0.0007f, 0.021f, 0.001f}, {1, 0.25f, 2}},
                          {{0, 0, -14}, {0, 0.0001f, 0.0093f}, {0.1f, 0.1f, 0.1f}},
                          {{1, 1, 90}, {0.0001f, 0, 0.0071f}, {0.5f, 0.5f, 0.5f}},
                          {{-40, 25, 50}, {0.31f, -0.17f, 0.05f}, {3, 3, 3}},
                          {{0, 0, 5}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}}};
    int seen = 0, hidden = 0, changes = 0;
    for (const Walk& w : walks) {
        const Bounds local{{0, 0, 0}, w.extents};
        CachedBox box;
        bool last = false;
        for (int i = 0; i < 4000; ++i) {
            const float k = static_cast<float>(i);
            // Mostly onwards, with a wobble back and forth like a bouncing ball's.
            const Vec3 at =
                w.start + w.step * k +
                Vec3{std::sin(k * 0.37f), std::cos(k * 0.23f), std::sin(k * 0.11f)} * 0.05f;
            // Refit comes before Cull, so that the visibility is judged at the new place.
            box.Refit(local, Mat4::Translation(at), /*sameLocal=*/true);
            box.Cull(planes);
            ASSERT_EQ(box.visible, frustum.Overlaps(box.bounds()))
                << i << " at " << at.x << " " << at.y << " " << at.z;
            ++(box.visible ? seen : hidden);
            // The first step of a walk has no earlier answer to differ from, so it is not counted.
            changes += i > 0 && box.visible != last;
            last = box.visible;
        }
    }
    // These totals keep the test from passing on boxes that are all in view or all out of it.
    EXPECT_GT(seen, 1000);
    EXPECT_GT(hidden, 1000);
    EXPECT_GE(changes, 5) << "the walks cross planes";
}
