/*
 * Ties a 2D collider component to its proxy in the physics world. Enabling adds the collider to
 * the current world, and disabling removes it, ending its contacts. In between, setters store
 * their value and have the world rebuild or restart the proxy, while queries read the proxy's
 * owner and fixtures. Without a proxy, setters only store and queries give empty results.
 */
#include "platform/physics2d/Collider2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/World2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Collider2D, engine::Component)

namespace engine {

namespace {
const PhysicsMaterial2D kDefaultMaterial;
}

void Collider2D::Reflect(Reflector<Collider2D>& r) {
    r.Field("isTrigger", &Collider2D::isTrigger_)
        .Field("offset", &Collider2D::offset_)
        .Field("sharedMaterial", &Collider2D::material_);
}

Collider2D::~Collider2D() {
    // Covers a collider destroyed with its proxy still linked, which would leave the world
    // pointing at freed memory. Its exits are left to the next step.
    if (proxy_) proxy_->world->RemoveCollider(proxy_, false);
}

void Collider2D::OnEnable() {
    if (Physics2DWorld* world = Physics2DWorld::Current()) world->impl().AddCollider(*this);
}

void Collider2D::OnDisable() {
    // Being destroyed, the collider says goodbye now, while both parties still exist.
    if (proxy_) proxy_->world->RemoveCollider(proxy_, IsDestroying());
}

void Collider2D::OnDestroy() {
    // A collider disabled earlier has no proxy left, yet exits from that removal may still await
    // the next step; they are found by handle.
    if (Physics2DWorld* world = Physics2DWorld::Current()) world->impl().DeliverOwedExits(Handle());
}

void Collider2D::SetIsTrigger(bool trigger) {
    // An unchanged value must not end and begin the contacts anew.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (proxy_) proxy_->world->Restart(*proxy_);
}

void Collider2D::SetOffset(math::Vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning("{}: offset ({}, {}) is not finite; ignored", Describe(), offset.x, offset.y);
        return;
    }
    offset_ = offset;
    Refit();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    Refit();
}

namespace {
// The collider's own material wins, then its rigid body's, then the default. A collider fixed in
// the world has no rigid body to ask and skips the second.
const PhysicsMaterial2D& MaterialOf(const Collider2D& c,
                                    const std::shared_ptr<PhysicsMaterial2D>& own) {
    if (own) return *own;
    if (const Rigidbody2D* rb = c.attachedRigidbody(); rb && rb->sharedMaterial())
        return *rb->sharedMaterial();
    return kDefaultMaterial;
}
}  // namespace

float Collider2D::friction() const {
    return MaterialOf(*this, material_).friction;
}

float Collider2D::bounciness() const {
    return MaterialOf(*this, material_).bounciness;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The owner may be a fixed body of the collider's own, whose component is null, so the result
    // is null there too.
    return proxy_ && proxy_->owner ? proxy_->owner->component : nullptr;
}

bool Collider2D::PolygonsBuildable(const ColliderShapes2D& shapes) const {
    // Before a proxy exists the polygons are tried with a default fit, so the answer can differ
    // once the collider is placed.
    const physics2d::Fit2D fit = proxy_ ? proxy_->fit : physics2d::Fit2D{};
    const math::Vec2* corner = shapes.polygonCorners.data();
    for (int size : shapes.polygonSizes) {
        b2Vec2 placed[b2_maxPolygonVertices];
        int n = 0;
        // Only a refusal fails the check; any other verdict counts as buildable.
        if (physics2d::PlacePolygon(fit, corner, size, placed, n) ==
            physics2d::PieceVerdict::Refused)
            return false;
        // Corners of all polygons lie end to end: with sizes 4 and 3, the second polygon starts at
        // corner 4.
        corner += size;
    }
    return true;
}

int Collider2D::shapeCount() const {
    return proxy_ ? static_cast<int>(proxy_->fixtures.size()) : 0;
}

bool Collider2D::OverlapPoint(math::Vec2 worldPoint) const {
    if (!proxy_) return false;
    for (const b2Fixture* f : proxy_->fixtures)
        if (f->TestPoint(physics2d::ToB2(worldPoint))) return true;
    return false;
}

void Collider2D::Refit() {
    if (proxy_) proxy_->world->Rebuild(*proxy_);
}

std::string Collider2D::Describe() const {
    const TypeInfo* type = TypeOf(*this);
    return fmt::format("{} on \"{}\"", type ? type->shortName() : std::string_view("Collider2D"),
                       name());
}

}  // namespace engine
