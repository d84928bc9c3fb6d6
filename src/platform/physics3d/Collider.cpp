/*
 * Ties a collider component to the 3D world: enabling it hands it to the current world, and proxy_
 * is then its link to its state there. Without a proxy the queries answer null or false and a
 * refit does nothing. A changed setting is stored first, so that the rebuild Refit asks for finds
 * the new value.
 */
#include "platform/physics3d/Collider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/World3D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Collider, engine::Component)

namespace engine {

void Collider::Reflect(Reflector<Collider>& r) {
    r.Field("friction", &Collider::friction_).Field("bounciness", &Collider::bounciness_);
}

// Covers a collider that still has a proxy when it dies. The derived part is already gone here, so
// Shape() can no longer be called.
Collider::~Collider() {
    if (proxy_) proxy_->world->RemoveCollider(proxy_, false);
}

void Collider::OnEnable() {
    if (Physics3DWorld* world = Physics3DWorld::Current()) world->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    // Being destroyed, the collider says goodbye now, while both parties still exist.
    if (proxy_) proxy_->world->RemoveCollider(proxy_, IsDestroying());
}

void Collider::OnDestroy() {
    // Goes by handle through the current world, so it also works for a collider without a proxy.
    if (Physics3DWorld* world = Physics3DWorld::Current()) world->impl().DeliverOwedExits(Handle());
}

Rigidbody* Collider::attachedRigidbody() const {
    return proxy_ && proxy_->owner ? proxy_->owner->component : nullptr;
}

bool Collider::hasShape() const {
    return proxy_ && proxy_->shape;
}

void Collider::SetBounciness(float bounciness) {
    // The negated comparison also refuses NaN, which fails every comparison; isfinite then stops
    // infinity.
    if (!(bounciness >= 0) || !std::isfinite(bounciness)) {
        Log::Warning("{}: bounciness {} is not a number of zero or more; ignored", Describe(),
                     bounciness);
        return;
    }
    bounciness_ = bounciness;
    Refit();
}

void Collider::Refit() {
    if (proxy_) proxy_->world->Rebuild(*proxy_);
}

std::string Collider::Describe() const {
    const TypeInfo* type = TypeOf(*this);
    return fmt::format("{} on \"{}\"", type ? type->shortName() : std::string_view("Collider"),
                       name());
}

}  // namespace engine
