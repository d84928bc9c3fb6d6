/*
 * Cuts an object's mesh along a world-space plane and turns the halves into scene objects. Cut
 * brings the plane into mesh space, settles the material list and lets SliceMesh build the halves;
 * the back half goes to a new piece, the front half to the victim or to another new piece. The
 * scene is not touched until both halves exist, so every early return leaves the victim as it was.
 */
#include "platform/render/MeshCut.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshSlice.h"

namespace engine {

using math::Vec3;

namespace {

// The materials a piece draws with: the victim's, one per submesh, then the cap's. Caps of an
// earlier cut with the same material share its submesh.
std::vector<std::shared_ptr<Material>> PieceMaterials(const Renderer& renderer, const Mesh& mesh,
                                                      const std::shared_ptr<Material>& cap,
                                                      int& capSubmesh) {
    std::vector<std::shared_ptr<Material>> materials = renderer.sharedMaterials();
    int submeshes = mesh.subMeshCount();
    // With two submeshes and a flesh cap, {skin, flesh} reuses submesh 1, while {skin, bone} gets
    // a new submesh 2 and becomes {skin, bone, flesh}.
    if (submeshes > 0 && static_cast<int>(materials.size()) >= submeshes &&
        materials[static_cast<size_t>(submeshes - 1)] == cap) {
        capSubmesh = submeshes - 1;
    } else {
        capSubmesh = submeshes;
    }
    // The resize both fills and trims, so the cap lands exactly at index capSubmesh. Three
    // submeshes with only {skin} give {skin, skin, skin, flesh}.
    std::shared_ptr<Material> filler = materials.empty() ? cap : materials.back();
    materials.resize(static_cast<size_t>(capSubmesh), filler);
    materials.push_back(cap);
    return materials;
}

// The halves stay in the victim's mesh space, so the same parent and local placement put the piece
// where that half was. Other components and children of the victim are not carried over.
GameObject* NewPiece(const GameObject& victim, std::shared_ptr<Mesh> mesh,
                     const std::vector<std::shared_ptr<Material>>& materials, const char* suffix) {
    Transform* from = victim.transform();
    GameObject* piece = GameObject::Create(victim.name() + suffix, from->parent());
    Transform* t = piece->transform();
    t->SetLocalPosition(from->localPosition());
    t->SetLocalRotation(from->localRotation());
    t->SetLocalScale(from->localScale());
    piece->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    piece->AddComponent<MeshRenderer>()->SetSharedMaterials(materials);
    return piece;
}

}  // namespace

std::vector<GameObject*> Cut(GameObject* victim, Vec3 anchorPoint, Vec3 normalDirection,
                             std::shared_ptr<Material> capMaterial, bool keepVictim) {
    if (!victim) return {};
    auto* filter = victim->GetComponent<MeshFilter>();
    auto* renderer = victim->GetComponent<MeshRenderer>();
    if (!filter || !filter->sharedMesh() || !renderer) {
        Log::Warning(
            "Cut: \"{}\" has no mesh to cut (it needs a MeshFilter with a mesh and a "
            "MeshRenderer)",
            victim->name());
        return {};
    }
    float length = normalDirection.Length();
    // Written as a negation so that NaN is refused along with a zero-length normal.
    if (!(length > 1e-12f) || !std::isfinite(length)) return {};
    const Mesh& mesh = *filter->sharedMesh();
    // The plane in the mesh's own frame: points go back through the inverse placement, the
    // normal through the transpose of the placement's linear part (right under any scale).
    const math::Mat4& toWorld = victim->transform()->localToWorldMatrix();
    Vec3 localAnchor = toWorld.Inverse().MultiplyPoint3x4(anchorPoint);
    // With a scale of (2, 1, 1) the world plane x + y = 0 is 2x + y = 0 in the mesh, and the
    // transpose does turn (1, 1, 0) into (2, 1, 0). The result need not have unit length.
    Vec3 localNormal = toWorld.Transposed().MultiplyVector(normalDirection / length);
    int capSubmesh = 0;
    // PieceMaterials also sets capSubmesh, so it must run before SliceMesh uses it.
    std::vector<std::shared_ptr<Material>> materials =
        PieceMaterials(*renderer, mesh, capMaterial, capSubmesh);
    MeshHalves halves = SliceMesh(mesh, localAnchor, localNormal, capSubmesh);
    if (!halves.front || !halves.back) return {};
    GameObject* second = NewPiece(*victim, std::move(halves.back), materials, "_piece");
    if (!keepVictim) {
        GameObject* first = NewPiece(*victim, std::move(halves.front), materials, "_piece");
        // Destroyed last, because NewPiece reads the victim's name and transform. The front half
        // comes first in the result, as it does when the victim is kept.
        Object::Destroy(victim);
        return {first, second};
    }
    // `mesh` refers to the filter's old mesh, which this call may release, so it must not be used
    // from here on.
    filter->SetSharedMesh(std::move(halves.front));
    renderer->SetSharedMaterials(std::move(materials));
    return {victim, second};
}

}  // namespace engine
