// Stars for the volleys a completed level took against its par: three at or under par, two up
// to half as many again (rounded up), one beyond.
#include <gtest/gtest.h>

#include <limits>

#include "game/StarRating.h"

using namespace NewGame;

namespace {

struct Case {
    int volleys;
    int par;
    int stars;
};

TEST(StarRating, VolleysAgainstParGiveOneToThreeStars) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const Case cases[] = {
        // Par 3: 3 stars for 0-3, 2 for 4-5, 1 from 6.
        {0, 3, 3},
        {1, 3, 3},
        {3, 3, 3},
        {4, 3, 2},
        {5, 3, 2},
        {6, 3, 1},
        {40, 3, 1},
        // Par 1: only one volley more keeps two stars.
        {1, 1, 3},
        {2, 1, 2},
        {3, 1, 1},
        // Par 2 and 4: half the par, rounded up, on top.
        {3, 2, 2},
        {4, 2, 1},
        {6, 4, 2},
        {7, 4, 1},
        // Par 5: 8 still two stars.
        {5, 5, 3},
        {8, 5, 2},
        {9, 5, 1},
        // A par below one counts as one.
        {1, 0, 3},
        {2, 0, 2},
        {3, 0, 1},
        {1, -4, 3},
        {3, -4, 1},
        // Huge values neither overflow nor wrap.
        {kMax, kMax, 3},
        {kMax, kMax - 1, 2},
        {kMax, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarsFor(c.volleys, c.par), c.stars)
            << c.volleys << " volleys against par " << c.par;
}

TEST(StarRating, FewerVolleysNeverEarnFewerStars) {
    for (int par = 1; par <= 8; ++par)
        for (int volleys = 1; volleys < 30; ++volleys)
            EXPECT_GE(StarsFor(volleys, par), StarsFor(volleys + 1, par))
                << volleys << " volleys against par " << par;
}

}  // namespace
