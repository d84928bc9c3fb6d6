#include "platform/render/MeshRenderer.h"

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void MeshFilter::Reflect(Reflector<MeshFilter>& r) {
    r.Field("mesh", &MeshFilter::mesh_);
}

MeshFilter::~MeshFilter() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->FilterDestroyed();
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
}

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.get();
    if (!f && gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

const Mesh* MeshRenderer::MissingMesh() const {
    // The filter may have been added after the renderer, or replaced.
    MeshFilter* f = filter();
    if (f && f->sharedMesh()) return f->sharedMesh().get();
    static const std::shared_ptr<Mesh> standIn = Mesh::StandIn("none");
    if (!warned_) {
        warned_ = true;
        Log::Warning("\"{}\" has a mesh renderer but no mesh: a magenta box stands in", name());
    }
    return standIn.get();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::MeshFilter, engine::Component)
ENGINE_REGISTER_COMPONENT(engine::MeshRenderer, engine::Renderer)
