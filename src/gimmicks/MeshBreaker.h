#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/ReflectFwd.h"

/// Cuts meshes into random pieces along random planes through their middles and blows the
/// pieces apart. Stateless; nothing in the game calls it yet.
class MeshBreaker : public engine::Component {
public:
    /// Cuts every renderer of `cutRenderers`, in order, `cutCount` levels deep (at least once);
    /// every new piece gets a convex collider, a body and the explosion's push. With `keepTarget`
    /// each renderer keeps one piece and stays where it is.
    static void Break(const std::vector<engine::MeshRenderer*>& cutRenderers,
                      const std::shared_ptr<engine::Material>& cutFaceMaterial, int32_t cutCount,
                      math::Vec3 explosionPosition, float explosionForce, float explosionRadius,
                      bool keepTarget);

    static void Reflect(engine::Reflector<MeshBreaker>&) {}
};
