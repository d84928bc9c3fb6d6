#pragma once

#include <memory>
#include <vector>

#include "math/Vec3.h"
#include "platform/render/Material.h"

namespace engine {

class GameObject;

/// Cuts the mesh that `victim` draws (its MeshFilter and MeshRenderer) along the world-space plane
/// through `anchorPoint` with normal `normalDirection`, and returns the two pieces as scene
/// objects, the one on the normal's side first. Each cut face is closed with a cap drawn with
/// `capMaterial`, in a submesh of its own (shared with the caps of earlier cuts that used the
/// same material).
///
/// With `keepVictim` the victim keeps the first piece and stays as it was otherwise (components,
/// children, bodies); the second piece is a new sibling with the victim's placement, a
/// MeshFilter and a MeshRenderer with the victim's materials. Without it both pieces are new
/// siblings and the victim is destroyed at the end of the frame.
///
/// Nothing is cut, and the list is empty, when the plane misses the mesh or the normal has no
/// length; a victim without a mesh gets a warning naming it.
std::vector<GameObject*> Cut(GameObject* victim, math::Vec3 anchorPoint, math::Vec3 normalDirection,
                             std::shared_ptr<Material> capMaterial, bool keepVictim);

}  // namespace engine
