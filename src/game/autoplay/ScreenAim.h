#pragma once

#include <optional>

#include "math/Vec2.h"

class PipeCannon;

namespace NewGame {

/// Where a press aims `cannon` at `angle` degrees: a point on the screen over the line from the
/// muzzle at that angle, well inside the screen's edges, that the cannon reads back as an accepted
/// aim and whose press reaches the touch surface rather than a button. Nothing without a main
/// camera or when no such point is found.
std::optional<math::Vec2> ScreenPointAiming(const PipeCannon& cannon, float angle);

}  // namespace NewGame
