#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

struct ViewInfo;

/// What kind of geometry a renderer hands the render system.
enum class RendererKind : uint8_t { Mesh, SkinnedMesh, Line, Particles };

/// Base of everything drawn in the 3D scene. A renderer draws while it is enabled and its object
/// is active; submesh i is drawn with material i. material()/materials() make the renderer's own
/// copies on first use (owned by the renderer), the shared ones stay untouched.
class Renderer : public Component {
public:
    ~Renderer() override;

    RendererKind kind() const { return kind_; }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const {
        return materials_.empty() ? nullptr : materials_[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of its first material (made from the shared one on first use).
    std::shared_ptr<Material> material();
    /// Own copies of every material slot.
    std::vector<std::shared_ptr<Material>> materials();

    /// The world-space box around what this renderer draws.
    Bounds bounds() const;
    /// The same for `mesh`, the one DrawMesh() gave this frame (the render system's fast path).
    const Bounds& BoundsOf(const Mesh& mesh) const {
        if (boundsValid_ && ownTransform()->version() == cachedTransformVersion_ &&
            mesh.id() == cachedMeshId_ && mesh.version() == cachedMeshVersion_)
            return cachedBounds_;
        return RefitBounds(mesh);
    }

    static void Reflect(Reflector<Renderer>& r);

    void OnEnable() override;
    void OnDisable() override;

    // Used by the render system.
    /// The mesh to draw this frame, or null for nothing.
    virtual const Mesh* DrawMesh() const = 0;
    /// True when DrawMesh() is already in world space (lines, particles, bone-skinned meshes).
    virtual bool DrawsInWorldSpace() const { return false; }
    /// Builds per-view geometry (camera-facing strips and sprites); called before DrawMesh().
    virtual void PrepareView(const ViewInfo&) {}
    /// Updates deformed geometry once per frame, before any view.
    virtual void PrepareFrame() {}
    /// What an empty material slot draws with; null means the magenta "missing" look.
    virtual const Material* FallbackMaterial() const { return nullptr; }
    int systemIndex = -1;  // slot in the render system's list
    /// transform(), kept: a component never changes objects.
    Transform* ownTransform() const {
        if (!transform_) transform_ = transform();
        return transform_;
    }

protected:
    explicit Renderer(RendererKind kind) : kind_(kind) {}
    const Bounds& RefitBounds(const Mesh& mesh) const;
    void NotifyMaterials();
    virtual Bounds LocalBounds() const;

private:
    RendererKind kind_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<const Material*> ownCopies_;  // slots whose material this renderer made
    mutable Bounds cachedBounds_;
    mutable uint64_t cachedTransformVersion_ = 0;
    mutable uint64_t cachedMeshVersion_ = 0;
    mutable uint64_t cachedMeshId_ = 0;
    mutable bool boundsValid_ = false;
    mutable Transform* transform_ = nullptr;
};

}  // namespace engine
