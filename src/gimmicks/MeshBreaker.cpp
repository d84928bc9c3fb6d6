/*
 * Cuts meshes apart at random and pushes the pieces away from an explosion. Break checks each
 * renderer and starts RandomCut on it, which cuts once, loosens the new pieces and then calls
 * itself on every piece until the depth is used up. One Explosion goes down the whole recursion by
 * reference, so all cuts share the same material, centre and force.
 */
#include "gimmicks/MeshBreaker.h"

#include "platform/core/Log.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/MeshCut.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(MeshBreaker, engine::Component)

namespace {

// What one call of Break shares between all of its cuts.
struct Explosion {
    std::shared_ptr<engine::Material> capMaterial;
    math::Vec3 position;
    float force;
    float radius;
    bool keepTarget;
};

// A direction drawn inside the renderer's world box, turned with its object.
math::Vec3 RandomNormal(const engine::MeshRenderer& target, math::Vec3 extents) {
    // Each axis is drawn over its own extent: with extents (2, 1, 1) x runs from -2 to 2 but y and
    // z only from -1 to 1, so before the turn directions lean towards the longer axis.
    float x = engine::Random::Range(-extents.x, extents.x);
    float y = engine::Random::Range(-extents.y, extents.y);
    float z = engine::Random::Range(-extents.z, extents.z);
    math::Vec3 direction{x, y, z};
    // A draw almost at the centre has no usable direction, so it becomes the zero vector instead
    // of being divided by nearly zero.
    direction = direction.Length() > 0.00001f ? direction / direction.Length() : math::Vec3{};
    return target.transform()->rotation() * direction;
}

void LoosenPiece(engine::GameObject& piece, const Explosion& e) {
    piece.AddComponent<engine::MeshCollider>();
    auto* body = piece.AddComponent<engine::Rigidbody>();
    // The push acts on the body, so it can only come once that has been added.
    body->AddExplosionForce(e.force, e.position, e.radius);
}

void RandomCut(engine::MeshRenderer& target, const Explosion& e, int32_t count) {
    engine::GameObject* targetObject = target.gameObject();
    // Read before the cut, because the plane goes through the middle of the mesh as it is now.
    engine::Bounds bounds = target.bounds();
    math::Vec3 normal = RandomNormal(target, bounds.extents);
    std::vector<engine::GameObject*> pieces =
        engine::Cut(targetObject, bounds.center, normal, e.capMaterial, e.keepTarget);
    for (engine::GameObject* piece : pieces) {
        if (piece == targetObject) {
            // The target kept a smaller piece: a hull it already had must follow.
            if (auto* hull = piece->GetComponent<engine::MeshCollider>()) hull->RefreshShape();
            continue;
        }
        LoosenPiece(*piece, e);
    }
    // Tested after the cut, so a count of 0 or less still cuts once. If every cut yields two
    // pieces, a count of 3 leaves 2, then 4, then 8.
    if (count < 2 || pieces.empty()) return;
    for (engine::GameObject* piece : pieces)
        if (auto* renderer = piece->GetComponent<engine::MeshRenderer>())
            RandomCut(*renderer, e, count - 1);
}

}  // namespace

void MeshBreaker::Break(const std::vector<engine::MeshRenderer*>& cutRenderers,
                        const std::shared_ptr<engine::Material>& cutFaceMaterial, int32_t cutCount,
                        math::Vec3 explosionPosition, float explosionForce, float explosionRadius,
                        bool keepTarget) {
    if (cutRenderers.empty()) {
        engine::Log::Warning("MeshBreaker.Break: no renderers to cut");
        return;
    }
    Explosion e{cutFaceMaterial, explosionPosition, explosionForce, explosionRadius, keepTarget};
    for (engine::MeshRenderer* renderer : cutRenderers) {
        // An unusable renderer is skipped on its own, and the rest are still cut.
        if (!renderer) continue;
        const auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh()) {
            engine::Log::Warning("MeshBreaker.Break: \"{}\" has no mesh to cut; skipped",
                                 renderer->gameObject()->name());
            continue;
        }
        renderer->SetSharedMaterial(cutFaceMaterial);
        RandomCut(*renderer, e, cutCount);
    }
}
