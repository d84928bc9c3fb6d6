#pragma once

#include <cstdint>
#include <vector>

#include "math/Vec2.h"

namespace engine {

/// Triangles filling the regions that closed loops bound in a plane: a loop inside another is a
/// hole, a loop inside a hole an island again, whichever way each loop runs. Indices count the
/// loops' points one loop after another; every triangle runs counter-clockwise (x right, y up).
/// Loops of fewer than three points or without area are left out.
std::vector<uint32_t> TriangulateLoops(const std::vector<std::vector<math::Vec2>>& loops);

}  // namespace engine
