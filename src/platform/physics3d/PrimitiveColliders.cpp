/*
 * Holds the settings of the box, sphere and capsule colliders and turns them into shape
 * descriptions. A setter checks its value, refuses a bad one with a warning and otherwise stores
 * it and calls Refit. Shape() then hands out the stored numbers unscaled; World3D::BuildShape
 * applies the transform's scale and makes the Bullet shape.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::BoxCollider, engine::Collider)
ENGINE_REGISTER_COMPONENT(engine::SphereCollider, engine::Collider)
ENGINE_REGISTER_COMPONENT(engine::CapsuleCollider, engine::Collider)

namespace engine {

using math::Vec3;

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negatives.
bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}
}  // namespace

// The fields are bound directly, so values that arrive this way do not pass the setters' checks;
// BuildShape tests the scaled size again.
void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

// False (with a warning) for a centre that is not finite.
bool AcceptCenter(Vec3 center, const std::string& who) {
    if (Finite(center)) return true;
    Log::Warning("{}: center ({}, {}, {}) is not finite; ignored", who, center.x, center.y,
                 center.z);
    return false;
}

void BoxCollider::SetCenter(Vec3 center) {
    if (!AcceptCenter(center, Describe())) return;
    center_ = center;
    Refit();
}

// One bad axis refuses the whole size, so the box never ends up with a mix of old and new extents.
void BoxCollider::SetSize(Vec3 size) {
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) {
        Log::Warning("{}: size ({}, {}, {}) is not positive; ignored", Describe(), size.x, size.y,
                     size.z);
        return;
    }
    size_ = size;
    Refit();
}

bool BoxCollider::FitToMesh() {
    const auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) {
        Log::Warning("{}: no mesh to fit; it keeps its size", Describe());
        return false;
    }
    const Bounds& bounds = filter->sharedMesh()->bounds();
    // A flat mesh still gets a thin box: a collider needs some thickness.
    constexpr float kThinnest = 1e-3f;
    Vec3 size = bounds.size();
    // Centre and size are written directly so that one Refit covers both.
    center_ = bounds.center;
    // A flat mesh of size (2, 0, 3) gives a box of (2, 0.001, 3).
    size_ = {std::max(size.x, kThinnest), std::max(size.y, kThinnest), std::max(size.z, kThinnest)};
    Refit();
    return true;
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

void SphereCollider::SetRadius(float radius) {
    if (!Positive(radius)) {
        Log::Warning("{}: radius {} is not a positive number; ignored", Describe(), radius);
        return;
    }
    radius_ = radius;
    Refit();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::SetRadius(float radius) {
    if (!Positive(radius)) {
        Log::Warning("{}: radius {} is not a positive number; ignored", Describe(), radius);
        return;
    }
    radius_ = radius;
    Refit();
}

void CapsuleCollider::SetHeight(float height) {
    // Written as a negated test so that NaN is refused too. Zero is allowed: the straight part is
    // then clamped to nothing and the capsule is a ball.
    if (!(height >= 0) || !std::isfinite(height)) {
        Log::Warning("{}: height {} is not a number of zero or more; ignored", Describe(), height);
        return;
    }
    height_ = height;
    Refit();
}

// The axis later indexes the scale's components, hence the strict range.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("{}: direction {} is not 0 (x), 1 (y) or 2 (z); ignored", Describe(), axis);
        return;
    }
    direction_ = axis;
    Refit();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    // The height includes both round ends: radius 0.5 and height 2 leave a straight part of 1 at
    // scale 1.
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace engine
