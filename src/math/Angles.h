#pragma once

#include <numbers>

namespace math {

/// Radians in one degree: angles are degrees in the game's data and API, radians in the maths.
inline constexpr float kDegToRad = static_cast<float>(std::numbers::pi / 180);
/// Degrees in one radian.
inline constexpr float kRadToDeg = static_cast<float>(180 / std::numbers::pi);

}  // namespace math
