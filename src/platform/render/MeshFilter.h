#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    ~MeshFilter() override;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    static void Reflect(Reflector<MeshFilter>& r);

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
