#pragma once

#include <vector>

#include "math/Vec2.h"

namespace engine {

/// What is wrong with a polygon outline, if anything.
enum class PathProblem { None, TooFewPoints, NotFinite, Degenerate, SelfCrossing };

/// A short phrase for log messages ("crosses itself").
const char* DescribePathProblem(PathProblem problem);

/// Checks a closed outline (the last point joins the first): at least 3 finite points, an area
/// that is not zero, and no edge crossing or touching another.
PathProblem CheckPolygonPath(const std::vector<math::Vec2>& path);

/// Splits a simple closed outline, convex or not and in either winding, into convex pieces of
/// at most `maxVertices` corners each, wound counter-clockwise. An outline that fails
/// CheckPolygonPath gives no pieces.
std::vector<std::vector<math::Vec2>> SplitIntoConvexPieces(const std::vector<math::Vec2>& path,
                                                           int maxVertices);

/// Signed area of a closed outline: positive when counter-clockwise.
float SignedArea(const std::vector<math::Vec2>& path);

/// Convex pieces stored one after another: piece i has sizes[i] corners.
struct ConvexPieces {
    std::vector<math::Vec2> corners;
    std::vector<int> sizes;

    void clear() {
        corners.clear();
        sizes.clear();
    }
    bool empty() const { return sizes.empty(); }
};

/// What splitting does with an outline that crosses or touches itself.
enum class CrossingPaths {
    Refuse,          // no pieces
    SplitIntoLoops,  // cut where it meets itself; each loop that encloses area is solid
};

/// Checks and splits outlines in working space it keeps, so that an outline rebuilt again and
/// again allocates nothing once the buffers have grown to its size.
class PolygonSplitter {
public:
    /// The most corners a piece can have.
    static constexpr int kMaxCorners = 8;

    PathProblem Check(const std::vector<math::Vec2>& path);
    /// Checks `path` and, when it is fine, replaces `out` by its convex pieces of at most
    /// `maxVertices` (3 .. kMaxCorners) corners, wound counter-clockwise. `out` is left empty
    /// when the outline is refused or cannot be split. A crossing outline that is split into
    /// loops gives None.
    PathProblem Split(const std::vector<math::Vec2>& path, int maxVertices, ConvexPieces& out,
                      CrossingPaths crossing);

    struct Piece {
        int corner[kMaxCorners];
        int count = 0;
    };

private:
    void AppendPieces(int maxVertices, float tol, ConvexPieces& out);
    /// Queues for splitting the loop of `start` (when given) and `count` points of cleaned_
    /// from `from` on, wrapping.
    void PushLoop(const math::Vec2* start, size_t from, size_t count);

    std::vector<math::Vec2> cleaned_;
    std::vector<int> ring_;
    std::vector<Piece> pieces_;
    std::vector<math::Vec2> loops_, loop_;  // loops waiting to be split, one after another
    std::vector<int> loopSizes_;
};

}  // namespace engine
