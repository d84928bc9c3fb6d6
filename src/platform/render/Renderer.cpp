/*
 * Keeps a renderer listed with RenderSystem while it is enabled, holds its material slots and
 * works out its world-space box. The setters and the copying getters both go through
 * NotifyMaterials(), so the system's own record of the slots stays current. A slot starts out
 * shared and is replaced by a private copy when one is asked for, and ownCopies_ remembers which
 * pointers are private.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

// Runs for renderers that were never enabled too, so RemoveRenderer() has to accept one that is
// not listed.
Renderer::~Renderer() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->RemoveRenderer(this);
}

void Renderer::Reflect(Reflector<Renderer>& r) {
    r.Field("materials", &Renderer::materials_);
}

void Renderer::OnEnable() {
    if (EngineCore* engine = EngineCore::Current())
        engine->System<RenderSystem>().AddRenderer(this);
}

void Renderer::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->RemoveRenderer(this);
}

// A negative systemIndex means no slot in the system's list, hence no stored material data to
// bring up to date.
void Renderer::NotifyMaterials() {
    if (systemIndex < 0) return;
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->MaterialsChanged(this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownCopies_.clear();
    NotifyMaterials();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    // In place: swapping a material back and forth (a flashing gimmick) takes no memory.
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(material);
    ownCopies_.clear();
    NotifyMaterials();
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    const Material* first = materials_[0].get();
    // A pointer found in ownCopies_ is already private, so repeated calls return the same
    // material. Otherwise the copy is finished before the assignment lets go of the shared one
    // that `first` points to.
    if (std::find(ownCopies_.begin(), ownCopies_.end(), first) == ownCopies_.end()) {
        materials_[0] = Material::Copy(*first);
        ownCopies_.push_back(materials_[0].get());
        NotifyMaterials();
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // Slots are handled one by one, so a material shared by slots 0 and 1 ends up as two separate
    // copies. Empty slots stay empty.
    for (auto& m : materials_) {
        if (!m || std::find(ownCopies_.begin(), ownCopies_.end(), m.get()) != ownCopies_.end())
            continue;
        m = Material::Copy(*m);
        ownCopies_.push_back(m.get());
    }
    NotifyMaterials();
    return materials_;
}

Bounds Renderer::LocalBounds() const {
    const Mesh* mesh = DrawMesh();
    return mesh ? mesh->bounds() : Bounds{};
}

Bounds Renderer::bounds() const {
    const Mesh* mesh = DrawMesh();
    // Without a mesh the box is built from the object's position alone.
    return mesh ? BoundsOf(*mesh) : Bounds{transform()->position(), {}};
}

// `mesh` supplies just the id and version to remember, while the box itself comes from
// LocalBounds(), so it must be the mesh DrawMesh() returns. The reference points into the cache
// and changes with the next refit.
const Bounds& Renderer::RefitBounds(const Mesh& mesh) const {
    const Transform* t = ownTransform();
    uint64_t tv = t->version();
    // Geometry already in world space must not go through the object's matrix a second time.
    cachedBounds_ =
        DrawsInWorldSpace() ? LocalBounds() : LocalBounds().Transformed(t->localToWorldMatrix());
    cachedTransformVersion_ = tv;
    cachedMeshId_ = mesh.id();
    cachedMeshVersion_ = mesh.version();
    boundsValid_ = true;
    return cachedBounds_;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Renderer, engine::Component)
