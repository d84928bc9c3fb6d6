#pragma once

#include "math/Vec3.h"

namespace math {

/// Unit direction from a gimmick's centre to a ball (zero when they coincide): the way bumpers
/// kick.
inline Vec3 KickDirection(Vec3 ballPosition, Vec3 gimmickPosition) {
    return (ballPosition - gimmickPosition).Normalized();
}

}  // namespace math
