#pragma once

#include <memory>

#include "math/Vec3.h"
#include "platform/render/Mesh.h"

/// Meshes made by code: every shipped shape comes from here, centred on the origin, with smooth
/// or flat normals as the shape calls for and texture coordinates.
namespace engine::primitives {

std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
std::shared_ptr<Mesh> Box(math::Vec3 size = math::Vec3::One());
/// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
std::shared_ptr<Mesh> RoundedBox(math::Vec3 size = math::Vec3::One(), float radius = 0.1f,
                                 int segments = 4);
/// Upright along y; `height` is the full length, caps included.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 24,
                              int rings = 8);
/// Upright along y, with flat caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 32);
/// Flat on the x/z plane, facing up (+y).
std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int subdivisions = 10);
/// Flat on the x/y plane, facing a camera that looks along +z.
std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);

}  // namespace engine::primitives
