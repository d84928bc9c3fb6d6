#pragma once

#include "math/Mat4.h"

/// Where the engine's left-handed world (x right, y up, +z forward) meets OpenGL: the one
/// projection that turns camera space into GL clip space, and the winding that goes with it.
namespace engine::clip {

/// Perspective projection from camera space (the camera looks along +z) to GL clip space, depth
/// -1 at `near` and +1 at `far`. Keeping +z forward needs no axis flip: w is the camera-space z.
math::Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);

/// Front faces of our meshes wind clockwise on screen (see Mesh), so GL is told so.
inline constexpr bool kFrontFacesClockwise = true;

}  // namespace engine::clip
