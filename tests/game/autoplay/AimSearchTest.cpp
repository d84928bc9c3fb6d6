/*
 * Checks which angle ChooseAngle picks next, given the cone, the restraints still holding and the
 * shots so far. Each row of the table is a separate call with the muzzle at the origin, so a row
 * states everything that call is given. The rows follow the search from a first aim to refining a
 * near miss, then to another restraint, and at last to the gaps between tried aims.
 */
#include "game/autoplay/AimSearch.h"

#include <gtest/gtest.h>

#include <vector>

using math::Vec2;
using NewGame::AimCone;
using NewGame::AutoplayShot;
using NewGame::ChooseAngle;

namespace {

// The default cone; aims stay a quarter degree inside it.
constexpr AimCone kCone{-110, -70};
// Seen from a muzzle at the origin: -45 degrees at 4.2 units, -90 at 5, -116.6 at 2.2.
constexpr Vec2 kRight{3, -3};
constexpr Vec2 kBelow{0, -5};
constexpr Vec2 kLeft{-1, -2};

struct Case {
    const char* what;
    AimCone cone;
    std::vector<Vec2> holding;
    std::vector<AutoplayShot> history;  // angle, restraints broken, nearest miss
    float expected;
};

}  // namespace

TEST(AimSearch, ChoosesTheNextAimFromTheRestraintsAndTheShotsSoFar) {
    // Around -70.25 the search tries these offsets before anything else.
    std::vector<AutoplayShot> refined = {{-70.25f, 0, 0.5f}, {-70.25f, 0, 5}, {-71.25f, 0, 5},
                                         {-72.25f, 0, 5},    {-70.75f, 0, 5}, {-73.75f, 0, 5},
                                         {-76.25f, 0, 5},    {-80.25f, 0, 5}};
    // kRight lies at -45, past the cone's end at -70, so its aim becomes -70 - 0.25 = -70.25. In
    // the last row the inset range runs from -90.75 to -89.25 and the tried aims leave gaps of
    // 0.25, 0.5, 0.5 and 0.25; the expected -90.25 is the middle of the gap from -90.5 to -90.
    const Case cases[] = {
        {"first shot: the nearest restraint, kept inside the cone",
         kCone,
         {kBelow, kRight},
         {},
         -70.25f},
        {"first shot: the nearest restraint on the other side",
         kCone,
         {kBelow, kLeft},
         {},
         -109.75f},
        {"first shot with no restraint: the middle", kCone, {}, {}, -90},
        {"a cone narrower than its inset: always the middle", {-91, -90.8f}, {kRight}, {}, -90.9f},
        {"a near miss is tried once more", kCone, {kBelow, kRight}, {{-70.25f, 0, 0.5f}}, -70.25f},
        {"then the search closes in around it",
         kCone,
         {kBelow, kRight},
         {{-70.25f, 0, 0.5f}, {-70.25f, 0, 0.6f}},
         -71.25f},
        {"a far miss turns to the next restraint", kCone, {kBelow, kRight}, {{-70.25f, 0, 3}}, -90},
        {"with the near aims used up, the next restraint", kCone, {kBelow, kRight}, refined, -90},
        {"more restraints broken beats a nearer miss",
         kCone,
         {},
         {{-100, 1, 2}, {-80, 0, 0.1f}},
         -100},
        {"on a tie the later shot is the best", kCone, {}, {{-100, 0, 0.5f}, {-80, 0, 0.5f}}, -80},
        {"everything near tried: the widest gap between tried aims",
         {-91, -89},
         {},
         {{-90, 0, 0.5f},
          {-89.25f, 0, 0.5f},
          {-90.75f, 0, 0.5f},
          {-89.5f, 0, 0.5f},
          {-90.5f, 0, 0.5f},
          {-90, 0, 0.5f}},
         -90.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ChooseAngle(c.cone, {0, 0}, c.holding, c.history), c.expected) << c.what;
}
