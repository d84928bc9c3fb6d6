/*
 * Resolves which mesh a renderer draws and how a filter's mesh is serialized. The header's inline
 * path uses the cached filter and falls through to here only when that yields no mesh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

// A filter's mesh reads, writes and copies as a mesh asset does, each change counted.
template <>
struct FieldCodec<MeshFilter::Slot> {
    using Asset = FieldCodec<std::shared_ptr<Mesh>>;
    static void Read(const Json& j, MeshFilter::Slot& v, ReadContext& ctx) {
        // The codec works on a plain pointer that starts as the current mesh, and the result goes
        // back through the slot's own assignment.
        std::shared_ptr<Mesh> mesh = v.mesh();
        Asset::Read(j, mesh, ctx);
        v = std::move(mesh);
    }
    static Json Write(const MeshFilter::Slot& v, const WriteContext& ctx) {
        return Asset::Write(v.mesh(), ctx);
    }
    static void Copy(const MeshFilter::Slot& from, MeshFilter::Slot& to, const CopyContext&) {
        to = from.mesh();
    }
};

void MeshFilter::Reflect(Reflector<MeshFilter>& r) {
    r.Field("mesh", &MeshFilter::mesh_);
}

MeshFilter::~MeshFilter() {
    Changed();
}

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.get();
    // An empty result is not final: the lookup runs again on the next call, so a filter added
    // later is still found.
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
        // Nothing resets this flag, so a renderer warns once even if its mesh is set and lost
        // again.
        warned_ = true;
        Log::Warning("\"{}\" has a mesh renderer but no mesh: a magenta box stands in", name());
    }
    return standIn.get();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::MeshFilter, engine::Component)
ENGINE_REGISTER_COMPONENT(engine::MeshRenderer, engine::Renderer)
