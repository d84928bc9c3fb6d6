/*
 * Builds the perspective matrix, stored column by column.
 */
#include "platform/render/ClipSpace.h"

#include <cmath>
#include <numbers>

namespace engine::clip {

math::Mat4 Perspective(float fovYDegrees, float aspect, float near, float far) {
    float f = 1.f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.f);
    math::Mat4 p;
    p.m[0] = f / aspect;
    p.m[5] = f;
    // With near 1 and far 3, m[10] is 2 and m[14] is -3: z = 1 gives -1/1, z = 3 gives 3/3.
    p.m[10] = (far + near) / (far - near);
    p.m[11] = 1;  // w = z
    p.m[14] = -2 * far * near / (far - near);
    p.m[15] = 0;
    return p;
}

}  // namespace engine::clip
