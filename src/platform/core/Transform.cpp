/*
 * Works out world placement on demand from local values and the chain of parents. Setters store
 * local values and call MarkDirty, which passes the flag down the tree; the next world read calls
 * Recompute, which brings the parent up to date first. World-space setters convert into the
 * parent's space and end in the local setters. The parent is read from the game object, so
 * re-parenting means moving ownership of that object.
 */
#include "platform/core/Transform.h"

#include <string>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
// Shared by all transforms, so two marks do not get the same number. It starts at 1, which leaves
// 0 for a transform not yet marked.
uint64_t g_nextVersion = 1;
}

void Transform::MarkDirty() {
    // Taken before the dirty check, so a second change with no read in between still gives this
    // transform a new version.
    version_ = g_nextVersion++;
    if (dirty_) {
        // Below a dirty transform everything is dirty already; only the versions move on.
        GameObject* o = gameObject();
        for (size_t i = 0; i < o->childCount(); ++i) {
            Transform* t = o->child(i)->transform();
            if (!t->dirty_) t->MarkDirty();
        }
        return;
    }
    dirty_ = true;
    GameObject* o = gameObject();
    // Each child's cached world matrix was built from this one's, so it goes stale with it.
    for (size_t i = 0; i < o->childCount(); ++i) o->child(i)->transform()->MarkDirty();
}

void Transform::Recompute() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent()) {
        // This call recomputes a dirty parent, and must come before the next two lines, which read
        // the parent's cached rotation and scale directly.
        world_ = p->localToWorldMatrix() * local;
        worldRotation_ = (p->worldRotation_ * localRotation_).Normalized();
        // Multiplied axis by axis: a parent scale of (2, 1, 1) and a local scale of (3, 1, 1) give
        // (6, 1, 1).
        worldScale_ = Vec3::Scale(p->worldScale_, localScale_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    // The inverse is only dropped here; worldToLocalMatrix works it out when someone asks.
    inverseValid_ = false;
}

const Mat4& Transform::worldToLocalMatrix() const {
    // Must come before the test below, since Recompute is what clears inverseValid_.
    if (dirty_) Recompute();
    if (!inverseValid_) {
        worldInverse_ = world_.Inverse();
        inverseValid_ = true;
    }
    return worldInverse_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    return localToWorldMatrix().Translation();
}

Quat Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (dirty_) Recompute();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p) {
    const Transform* par = parent();
    // Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored
    // as (2, 0, 0).
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    const Transform* par = parent();
    // World rotation is parent times local, so the local one is the parent's inverse times q, in
    // that order.
    SetLocalRotation(par ? Quat::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return localToWorldMatrix().MultiplyPoint3x4(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return worldToLocalMatrix().MultiplyPoint3x4(world);
}

Vec3 Transform::TransformVector(Vec3 local) const {
    return localToWorldMatrix().MultiplyVector(local);
}

Vec3 Transform::InverseTransformVector(Vec3 world) const {
    return worldToLocalMatrix().MultiplyVector(world);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // The limit is on the squared length: a target nearer than about a millionth of a unit gives
    // no usable direction, and the rotation stays as it is.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 degrees, bool worldSpace) {
    Quat turn = Quat::Euler(degrees);
    if (worldSpace) {
        // A turn multiplied on the left acts about the world's axes; on the right, as below, about
        // the object's own.
        SetRotation(turn * rotation());
    } else {
        SetLocalRotation(localRotation_ * turn);
    }
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    // TransformDirection only rotates, so the object's scale does not stretch a local delta.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // World placement and scene are read before the detach, because both depend on where the
    // object hangs now.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    GameObject* self = gameObject();
    Scene* scene = self->scene();
    std::unique_ptr<GameObject> owned = self->DetachFromParent();
    if (!owned) return;
    if (newParent) {
        newParent->gameObject()->AttachChild(std::move(owned));
    } else if (scene) {
        scene->AddRoot(std::move(owned));
    } else if (EngineCore* engine = EngineCore::Current()) {
        engine->Scenes().Active().AddRoot(std::move(owned));
    }
    if (worldPositionStays) {
        const Transform* par = parent();
        Vec3 ps = par ? par->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        // A world scale of 6 under a parent scale of 2 becomes 3. On an axis where the parent's
        // scale is 0, the world value is kept as the local one. The field is written directly
        // because SetRotation and SetPosition below mark the transform dirty.
        localScale_ = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
        SetRotation(r);
        SetPosition(p);
    } else {
        // The local values are unchanged but the parent is not, so the cached world placement is
        // stale.
        MarkDirty();
    }
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->childCount());
}

Transform* Transform::GetChild(int index) const {
    GameObject* o = gameObject();
    if (index < 0 || static_cast<size_t>(index) >= o->childCount()) return nullptr;
    return o->child(static_cast<size_t>(index))->transform();
}

// For "Body/Head" the first turn looks for "Body" and leaves "Head", and the second finds no slash
// and ends the path. An empty path gives this transform itself. Only the first child with a
// matching name is followed: if a second "Body" holds the "Head", the result is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        GameObject* o = current->gameObject();
        for (size_t i = 0; i < o->childCount(); ++i) {
            if (o->child(i)->name() == part) {
                next = o->child(i)->transform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
