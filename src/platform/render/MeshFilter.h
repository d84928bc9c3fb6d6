#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/Reflector.h"

namespace engine {

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    ~MeshFilter() override;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This object's own copy of the mesh, made on first use, so edits change only this object.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

    static void Reflect(Reflector<MeshFilter>& r) { r.Field("mesh", &MeshFilter::mesh_); }

private:
    std::shared_ptr<Mesh> mesh_;
    const Mesh* ownCopy_ = nullptr;
};

}  // namespace engine
