// Shipped object templates placed in the scene, and whether they draw.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace gimmick_test {

/// A copy of the template at asset path `path` at `at`; null when it does not load.
inline engine::GameObject* Place(const std::string& path, math::Vec3 at) {
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(path);
    return tpl ? engine::Instantiate(*tpl, at, math::Quat::Identity()) : nullptr;
}

/// True when `o` has renderers and each has a mesh and a material of its own (no stand-in).
inline bool AllDrawn(const engine::GameObject& o) {
    auto renderers = o.GetComponentsInChildren<engine::MeshRenderer>(true);
    for (engine::MeshRenderer* r : renderers) {
        engine::MeshFilter* f = r->filter();
        if (!f || !f->sharedMesh() || !r->sharedMaterial() || r->sharedMaterial()->isStandIn())
            return false;
    }
    return !renderers.empty();
}

}  // namespace gimmick_test
