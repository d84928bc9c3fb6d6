/*
 * Deforms a private copy of the source mesh on the CPU: blend shape offsets first, then bone
 * skinning into world space. PrepareFrame() compares versions of the mesh, the bones and the
 * object with those last seen and calls Deform() when something moved; DrawMesh() then hands out
 * the result without computing anything. A mesh with neither bones nor a nonzero weight is drawn
 * directly from the source.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void SkinnedMeshRenderer::Reflect(Reflector<SkinnedMeshRenderer>& r) {
    r.Field("mesh", &SkinnedMeshRenderer::mesh_).Field("bones", &SkinnedMeshRenderer::bones);
    r.Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    // Dropping the deformed copy makes DrawMesh() fall back to the new source until the next
    // PrepareFrame(). Weights are kept and apply by index to the new mesh.
    mesh_ = std::move(mesh);
    deformed_.reset();
    dirty_ = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= weights_.size()) return 0;
    return weights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Warning("\"{}\" has no blend shape {} (its mesh has {})", name(), index,
                     blendShapeCount());
        return;
    }
    // Weights are stored lazily: the list may be shorter than the mesh's shapes, and
    // GetBlendShapeWeight() reads the absent ones as 0.
    if (weights_.size() < static_cast<size_t>(blendShapeCount()))
        weights_.resize(static_cast<size_t>(blendShapeCount()), 0);
    if (weights_[static_cast<size_t>(index)] == weight) return;
    weights_[static_cast<size_t>(index)] = weight;
    dirty_ = true;
}

// The bind pose check is what lets Deform() index bindposes() by bone number. If it fails, the
// mesh is treated as having no bones and is drawn through the object's transform.
bool SkinnedMeshRenderer::UsesBones() const {
    return mesh_ && !bones.empty() && !mesh_->boneWeights().empty() &&
           mesh_->bindposes().size() >= bones.size();
}

bool SkinnedMeshRenderer::NeedsDeforming() const {
    if (!mesh_) return false;
    if (UsesBones()) return true;
    for (float w : weights_)
        if (w != 0) return true;
    return false;
}

bool SkinnedMeshRenderer::DrawsInWorldSpace() const {
    return UsesBones();
}

// Brings the deformation up to date first, so it can be called outside a frame, for instance right
// after a weight was set.
const Mesh* SkinnedMeshRenderer::deformedMesh() const {
    if (!NeedsDeforming()) return mesh_.get();
    const_cast<SkinnedMeshRenderer*>(this)->PrepareFrame();
    return deformed_.get();
}

const Mesh* SkinnedMeshRenderer::DrawMesh() const {
    if (!mesh_) return nullptr;
    return NeedsDeforming() && deformed_ ? deformed_.get() : mesh_.get();
}

void SkinnedMeshRenderer::PrepareFrame() {
    if (!NeedsDeforming()) return;
    // The mesh id is mixed into the key so that a different mesh with the same version still
    // counts as a change.
    bool changed = dirty_ || !deformed_ ||
                   deformedFrom_ != mesh_->version() + mesh_->id() * 0x9E3779B97F4A7C15ull;
    if (UsesBones()) {
        // One slot per bone plus a last one for this object's own transform, which Deform() uses
        // for empty bone references and unweighted vertices. With 2 bones there are 3 slots.
        boneVersions_.resize(bones.size() + 1);
        for (size_t i = 0; i <= bones.size(); ++i) {
            Transform* t = i < bones.size() ? bones[i].get() : transform();
            uint64_t v = t ? t->version() : 0;
            // The loop does not stop at the first difference, since a version left unrecorded
            // would cause another deformation next frame.
            if (boneVersions_[i] != v) {
                boneVersions_[i] = v;
                changed = true;
            }
        }
    }
    if (changed) Deform();
}

void SkinnedMeshRenderer::Deform() {
    const Mesh& src = *mesh_;
    uint64_t key = src.version() + src.id() * 0x9E3779B97F4A7C15ull;
    // A new or edited source mesh brings its triangles and shapes along in a fresh copy.
    if (!deformed_ || deformedFrom_ != key) deformed_ = std::make_unique<Mesh>(src);
    std::vector<Vec3>& pos = positions_;
    std::vector<Vec3>& nrm = normals_;
    // Starting again from the undeformed source keeps offsets from piling up between calls.
    pos.assign(src.vertices().begin(), src.vertices().end());
    nrm.assign(src.normals().begin(), src.normals().end());
    for (int s = 0; s < src.blendShapeCount() && static_cast<size_t>(s) < weights_.size(); ++s) {
        // A weight of 250 gives a factor of 2.5, so an offset of 0.2 moves the vertex by 0.5; -180
        // gives -1.8.
        float w = weights_[static_cast<size_t>(s)] / 100.f;
        if (w == 0) continue;
        const BlendShape& shape = src.blendShape(s);
        for (size_t i = 0; i < pos.size() && i < shape.deltaVertices.size(); ++i)
            pos[i] += shape.deltaVertices[i] * w;
        for (size_t i = 0; i < nrm.size() && i < shape.deltaNormals.size(); ++i)
            nrm[i] += shape.deltaNormals[i] * w;
    }
    if (UsesBones()) {
        // Each bone moves its vertices from the rest pose to where the bone is now, in world space.
        std::vector<math::Mat4>& skin = skin_;
        skin.resize(bones.size());
        for (size_t b = 0; b < bones.size(); ++b) {
            Transform* t = bones[b].get();
            math::Mat4 boneToWorld =
                t ? t->localToWorldMatrix() : transform()->localToWorldMatrix();
            // The bind pose is applied first and takes a vertex from mesh space into the bone's
            // space; the bone's matrix then takes it to the world.
            skin[b] = boneToWorld * src.bindposes()[b];
        }
        const auto& weights = src.boneWeights();
        for (size_t i = 0; i < pos.size() && i < weights.size(); ++i) {
            Vec3 p{}, n{};
            float total = 0;
            for (size_t k = 0; k < 4; ++k) {
                float w = weights[i].weight[k];
                auto b = static_cast<size_t>(weights[i].boneIndex[k]);
                // Influences naming a bone outside the list are dropped; a negative index turns
                // into a huge size_t and is caught by the same test.
                if (w == 0 || b >= skin.size()) continue;
                p += skin[b].MultiplyPoint3x4(pos[i]) * w;
                if (i < nrm.size()) n += skin[b].MultiplyVector(nrm[i]) * w;
                total += w;
            }
            if (total > 0) {
                // Dividing makes up for weights that do not add up to 1. With 0.5 and 0.3 left,
                // the sum is divided by 0.8; otherwise the vertex would be pulled towards the
                // world origin.
                pos[i] = p / total;
                if (i < nrm.size()) nrm[i] = n;
            } else {
                // A vertex without a usable bone follows the object, because the whole result has
                // to be in world space.
                pos[i] = transform()->localToWorldMatrix().MultiplyPoint3x4(pos[i]);
            }
        }
    }
    // Shape offsets and weighted bone sums change the length of normals, so they are normalized
    // once at the end.
    for (Vec3& n : nrm) n = n.Normalized();
    // Swapping passes the new arrays to the mesh and takes its old ones as buffers for the next
    // call.
    deformed_->SwapVertices(pos);
    deformed_->SwapNormals(nrm);
    deformedFrom_ = key;
    dirty_ = false;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, engine::Renderer)
