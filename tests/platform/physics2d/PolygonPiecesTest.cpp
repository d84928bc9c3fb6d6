/*
 * Checks the two steps that turn a polygon outline into collider shapes: judging whether a path
 * can be solid, and splitting it into convex pieces of at most eight corners. Good outlines must
 * give counter-clockwise convex pieces whose areas add up to that of the outline. Bad outlines
 * must be named by the right problem and give no pieces. Both tests run tables of cases, with the
 * case name traced on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics2d/PolygonPieces.h"

using engine::PathProblem;
using math::Vec2;

namespace {

using Path = std::vector<Vec2>;

// Looks at the turn at each corner, wrapping round the end of the path. A straight corner has a
// cross product of 0 and passes within the tolerance; the area test at the end then rejects a path
// that is flat.
bool IsConvexCounterClockwise(const Path& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if (Vec2::Cross(b - a, c - b) < -1e-6f) return false;
    }
    return engine::SignedArea(p) > 0;
}

// A 27-point outline of a figure with arms and legs: concave in many places.
Path FigureOutline() {
    return {{0, 3.0f},      {0.3f, 2.9f},  {0.4f, 2.6f},  {0.25f, 2.3f},  {1.2f, 2.2f},
            {1.6f, 1.4f},   {1.4f, 1.3f},  {1.0f, 1.9f},  {0.5f, 1.8f},   {0.5f, 1.0f},
            {0.9f, 0.0f},   {0.7f, -0.1f}, {0.3f, 0.7f},  {0.0f, 0.6f},   {-0.3f, 0.7f},
            {-0.7f, -0.1f}, {-0.9f, 0.0f}, {-0.5f, 1.0f}, {-0.5f, 1.8f},  {-1.0f, 1.9f},
            {-1.4f, 1.3f},  {-1.6f, 1.4f}, {-1.2f, 2.2f}, {-0.25f, 2.3f}, {-0.4f, 2.6f},
            {-0.3f, 2.9f},  {-0.1f, 3.0f}};
}

}  // namespace

TEST(PolygonPieces, SplitsIntoSmallConvexPiecesThatCoverTheOutline) {
    Path figure = FigureOutline();
    ASSERT_EQ(figure.size(), 27u);
    // Its signed area is -3, so this case also shows that the pieces come out counter-clockwise
    // whatever the winding of the input.
    Path clockwiseL = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    // A piece with k corners covers k - 2 of the 14 triangles in a 16-gon. Eight corners cover 6,
    // so three pieces are the fewest possible, which is the limit set below.
    Path manyCorners;  // a convex 16-gon: more corners than one piece may have
    for (int i = 0; i < 16; ++i)
        manyCorners.push_back({std::cos(i * 0.3927f), std::sin(i * 0.3927f)});
    // Without the doubled (1, 0), the repeated start and the straight corner, a 2 by 2 square is
    // left, hence one piece.
    Path withRepeatsAndStraights = {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};

    struct Case {
        const char* name;
        Path path;
        size_t maxPieces;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"clockwise L", clockwiseL, 2},
        {"16-gon", manyCorners, 3},
        {"repeats and straight corners", withRepeatsAndStraights, 1},
        {"figure", figure, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::CheckPolygonPath(c.path), PathProblem::None);
        auto pieces = engine::SplitIntoConvexPieces(c.path, 8);
        ASSERT_FALSE(pieces.empty());
        EXPECT_LE(pieces.size(), c.maxPieces);
        float area = 0;
        for (const Path& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(IsConvexCounterClockwise(piece));
            area += engine::SignedArea(piece);
        }
        // A lost or doubled piece would shift this sum even if each piece looked right by itself.
        EXPECT_NEAR(area, std::fabs(engine::SignedArea(c.path)), 1e-4f);
    }
}

TEST(PolygonPieces, RefusesPathsThatCannotBeSolid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Path path;
        PathProblem expected;
    };
    // The bow tie has a signed area of 0 because its halves cancel, yet it must be reported as
    // crossing and not as degenerate.
    const Case cases[] = {
        {"empty", {}, PathProblem::TooFewPoints},
        {"two points", {{0, 0}, {1, 0}}, PathProblem::TooFewPoints},
        {"not a number", {{0, 0}, {1, nan}, {1, 1}}, PathProblem::NotFinite},
        {"infinite", {{0, 0}, {INFINITY, 0}, {1, 1}}, PathProblem::NotFinite},
        {"all on a line", {{0, 0}, {1, 0}, {2, 0}}, PathProblem::Degenerate},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, PathProblem::Degenerate},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, PathProblem::SelfCrossing},
        {"crossed limbs", {{0, 0}, {2, 0}, {2, 2}, {1, -1}, {0, 2}}, PathProblem::SelfCrossing},
        {"corner touching an edge",
         {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}},
         PathProblem::SelfCrossing},
        {"spike doubling back",
         {{0, 0}, {2, 0}, {2, 1}, {2, 3}, {2, 2}, {0, 2}},
         PathProblem::SelfCrossing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::CheckPolygonPath(c.path), c.expected);
        // The split refuses bad paths by itself, so a caller that skips the check gets an empty
        // list.
        EXPECT_TRUE(engine::SplitIntoConvexPieces(c.path, 8).empty());
    }
}
