#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

/// Draws a mesh deformed by its blend shapes and, when it has bones, by them. A weight of 100 is
/// a shape's full offset; weights act linearly and are never clamped, so -180 or 250 push a
/// shape backwards or past itself. With bones the mesh follows them (bind poses from the mesh).
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::SkinnedMesh) {}

    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    int blendShapeCount() const { return mesh_ ? mesh_->blendShapeCount() : 0; }
    /// 0 for a shape the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    /// Ignored, with a warning, for a shape the mesh does not have.
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    const Mesh* DrawMesh() const override;
    bool DrawsInWorldSpace() const override;
    void PrepareFrame() override;
    /// The mesh as it is drawn now (deformed), for tests and mesh cutting.
    const Mesh* deformedMesh() const;

    static void Reflect(Reflector<SkinnedMeshRenderer>& r);

private:
    bool UsesBones() const;
    bool NeedsDeforming() const;
    void Deform();

    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;
    std::unique_ptr<Mesh> deformed_;
    // Reused from one deformation to the next: last time's positions and normals, bone matrices.
    std::vector<Vec3> positions_, normals_;
    std::vector<math::Mat4> skin_;
    uint64_t deformedFrom_ = 0;  // version of the source mesh
    std::vector<uint64_t> boneVersions_;
    bool dirty_ = true;
};

}  // namespace engine
