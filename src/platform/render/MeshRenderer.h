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

    const Mesh* DrawMesh() const override;
    MeshFilter* filter() const;

private:
    mutable Ref<MeshFilter> filter_;
    mutable bool warned_ = false;
};

}  // namespace engine
