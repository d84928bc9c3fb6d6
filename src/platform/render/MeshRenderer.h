#pragma once

#include "platform/core/Ref.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace engine {

/// Draws the mesh of the MeshFilter on the same object with its materials. A missing mesh shows
/// as a magenta box, with one warning.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}

    const Mesh* DrawMesh() const override { return FilterMesh(); }
    /// DrawMesh() without the virtual call (the render system's fast path).
    const Mesh* FilterMesh() const {
        if (const MeshFilter* f = filter_.get(); f && f->sharedMesh()) return f->sharedMesh().get();
        return MissingMesh();
    }
    MeshFilter* filter() const;

private:
    const Mesh* MissingMesh() const;
    mutable Ref<MeshFilter> filter_;
    mutable bool warned_ = false;
};

}  // namespace engine
