#pragma once

#include <cstdint>
#include <string_view>

#include "math/ColorRGBA.h"
#include "math/Mat4.h"
#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"

namespace engine {

using math::ColorRGBA;
using math::Mat4;
using math::Quat;
using math::Vec2;
using math::Vec3;

/// Placement of a game object: local position, rotation and scale relative to its parent, with
/// the world placement derived (and cached) from the chain of parents.
class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    /// World scale, ignoring the shear a rotated parent with uneven scale would add.
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;
    Vec3 InverseTransformVector(Vec3 world) const;

    /// Turns so that forward points at `target` and up is as close to `worldUp` as it can be.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());
    void LookAt(const Transform& target, Vec3 worldUp = Vec3::Up()) {
        LookAt(target.position(), worldUp);
    }
    /// Turns by Euler angles about the object's own axes (or the world's).
    void Rotate(Vec3 degrees, bool worldSpace = false);
    void Translate(Vec3 delta, bool worldSpace = false);

    const Mat4& localToWorldMatrix() const {
        if (dirty_) Recompute();
        return world_;
    }
    /// The inverse of localToWorldMatrix, worked out once per placement: children placed one
    /// after another in world space ask for it again and again.
    const Mat4& worldToLocalMatrix() const;

    Transform* parent() const;
    /// Re-parents; keeps the world placement when `worldPositionStays`, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// A descendant by slash path of child names ("Body/Head"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    /// Moves on whenever this object's world placement may have changed.
    uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void Recompute() const;

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    mutable Mat4 world_;
    mutable Mat4 worldInverse_;
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool dirty_ = true;
    mutable bool inverseValid_ = false;  // worldInverse_ is world_'s inverse
    uint64_t version_ = 0;
};

}  // namespace engine
