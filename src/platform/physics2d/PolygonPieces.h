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

}  // namespace engine
