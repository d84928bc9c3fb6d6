#pragma once

#include <memory>

#include "math/Vec3.h"
#include "platform/render/Mesh.h"

namespace engine {

/// The two halves of a mesh cut by a plane; a half is null when nothing of the mesh lies there.
struct MeshHalves {
    std::shared_ptr<Mesh> front;  // the side the plane's normal points to
    std::shared_ptr<Mesh> back;
};

/// Splits `mesh` along the plane through `point` with normal `normal` (both in the mesh's own
/// space) and closes each half where it was cut: the cross-section's loops, concave ones and
/// ones with holes too, are triangulated into submesh `capSubmesh` (appended when the mesh has
/// no such submesh), facing out of each half. Blend shapes and skinning are not carried over.
/// A normal of zero length cuts nothing: the whole mesh is returned as `front`.
MeshHalves SliceMesh(const Mesh& mesh, math::Vec3 point, math::Vec3 normal, int capSubmesh);

}  // namespace engine
