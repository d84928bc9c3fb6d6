/*
 * Keeps a body's settings and motion in plain fields and mirrors them into a Box2D body while a
 * proxy exists. Setters refuse bad numbers first, then store the value, then pass it to the live
 * body or the 2D world; without a proxy the stored value waits for the next enabling. Enabling
 * asks the current world to add the body, and disabling or destruction saves its velocities before
 * the world removes it. Angles are degrees here and radians in Box2D, so each crossing converts.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics2d/World2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Rigidbody2D, engine::Component)

namespace engine {

using math::Vec2;
using physics2d::FromB2;
using physics2d::kDegToRad;
using physics2d::kRadToDeg;
using physics2d::ToB2;

namespace {
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void Rigidbody2D::Reflect(Reflector<Rigidbody2D>& r) {
    r.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        // The spin a body starts with: a kinematic body keeps it, a spinning blade for one.
        .Field("angularVelocity", &Rigidbody2D::angularVelocity_)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
        .Field("collisionDetection", &Rigidbody2D::collisionDetection_)
        .Field("sharedMaterial", &Rigidbody2D::material_);
}

Rigidbody2D::~Rigidbody2D() {
    Release(false);
}

void Rigidbody2D::OnEnable() {
    Physics2DWorld* world = Physics2DWorld::Current();
    // With no current 2D world the component stays unsimulated, and its setters and getters work
    // on the stored fields and the transform.
    if (!world) return;
    // Values filled in through Reflect bypass SetMass, so the mass is checked again here. Writing
    // the test as !(mass_ > 0) also catches NaN, for which every comparison is false.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Warning("Rigidbody2D on \"{}\": mass {} is not a positive number; using 1", name(),
                     mass_);
        mass_ = 1;
    }
    world->impl().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    Release(true);
}

// Does nothing without a proxy. Disabling passes true for the colliders and the destructor false,
// when this component is about to be gone.
void Rigidbody2D::Release(bool reattachColliders) {
    if (!proxy_) return;
    physics2d::BodyProxy* proxy = proxy_;
    // Hand the motion over to the next time the body is made.
    velocity_ = FromB2(proxy->body->GetLinearVelocity());
    // Both velocities must be read before RemoveBody, while the Box2D body still exists. A spin of
    // pi radians per second is kept as 180 degrees per second.
    angularVelocity_ = proxy->body->GetAngularVelocity() * kRadToDeg;
    proxy->world->RemoveBody(proxy, reattachColliders);
}

// True means the caller must drop the value: NaN and both infinities are refused with a warning,
// while zero and negative numbers pass.
bool Rigidbody2D::Refuse(const char* what, float value) const {
    if (std::isfinite(value)) return false;
    Log::Warning("Rigidbody2D on \"{}\": {} {} is not a finite number; ignored", name(), what,
                 value);
    return true;
}

bool Rigidbody2D::Refuse(const char* what, Vec2 value) const {
    if (Finite(value)) return false;
    Log::Warning("Rigidbody2D on \"{}\": {} ({}, {}) is not finite; ignored", name(), what, value.x,
                 value.y);
    return true;
}

void Rigidbody2D::ApplySettings() {
    if (proxy_) proxy_->world->ApplyBodySettings(*proxy_);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    ApplySettings();
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vec2 Rigidbody2D::velocity() const {
    // Contacts and forces change the live body without touching velocity_, so the field is only
    // current while there is no proxy.
    return proxy_ ? FromB2(proxy_->body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (Refuse("velocity", v)) return;
    velocity_ = v;
    if (proxy_) proxy_->body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return proxy_ ? proxy_->body->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refuse("angular velocity", degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (proxy_) proxy_->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody2D on \"{}\": mass {} is not a positive number; keeping {}", name(),
                     mass, mass_);
        return;
    }
    // Reached only with a positive, finite mass; a refused one leaves both the field and the body
    // as they were.
    mass_ = mass;
    if (proxy_) proxy_->world->RefreshMass(*proxy_);
}

float Rigidbody2D::inertia() const {
    if (!proxy_) return 0;
    const b2Body* body = proxy_->body;
    // Box2D reports inertia about the body's origin, so the parallel axis term is taken off to get
    // it about the centre of mass. With mass 2, centre (3, 0) and 20 about the origin, the result
    // is 20 - 2 * 9 = 2.
    return body->GetInertia() -
           body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (Refuse("gravity scale", scale)) return;
    gravityScale_ = scale;
    ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (Refuse("angular drag", drag)) return;
    angularDrag_ = drag;
    ApplySettings();
}

void Rigidbody2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    if (!proxy_) return;
    // Iterates over a copy, so the loop stays valid even if rebuilding a collider changes the
    // body's own list.
    std::vector<physics2d::ColliderProxy*> colliders = proxy_->colliders;
    for (physics2d::ColliderProxy* c : colliders) proxy_->world->Rebuild(*c);
}

// A transform moved by a script since the last step is where the body is about to be.
Vec2 Rigidbody2D::position() const {
    // Equal versions mean the transform has not changed since the proxy last recorded it, so the
    // body's own value is current; otherwise the transform wins.
    if (proxy_ && transform()->version() == proxy_->seenVersion)
        return FromB2(proxy_->body->GetPosition());
    return transform()->position().xy();
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle, so a body at 2.5 pi radians reads as 450 degrees here.
    if (proxy_ && transform()->version() == proxy_->seenVersion)
        return proxy_->body->GetAngle() * kRadToDeg;
    return transform()->eulerAngles().z;
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (Refuse("position", position)) return;
    if (!proxy_) {
        // Only x and y are replaced; the object keeps its depth.
        transform()->SetPosition({position.x, position.y, transform()->position().z});
        return;
    }
    proxy_->body->SetTransform(ToB2(position), proxy_->body->GetAngle());
    // SetTransform alone does not wake a sleeping body, which would then stay out of the
    // simulation at its new place.
    proxy_->body->SetAwake(true);
    proxy_->world->WriteBack(*proxy_);
}

void Rigidbody2D::SetRotation(float degrees) {
    if (Refuse("rotation", degrees)) return;
    if (!proxy_) {
        Vec3 e = transform()->eulerAngles();
        transform()->SetEulerAngles({e.x, e.y, degrees});
        return;
    }
    proxy_->body->SetTransform(proxy_->body->GetPosition(), degrees * kDegToRad);
    proxy_->body->SetAwake(true);
    proxy_->world->WriteBack(*proxy_);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (Refuse("move target", position)) return;
    if (!proxy_) return SetPosition(position);
    // Only records the target; the body does not move here. Position and turn have separate flags,
    // so both can be pending for the same step.
    proxy_->movePosition = true;
    proxy_->targetPosition = ToB2(position);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (Refuse("move rotation", degrees)) return;
    if (!proxy_) return SetRotation(degrees);
    proxy_->moveRotation = true;
    proxy_->targetAngle = degrees * kDegToRad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // Without a proxy the force is dropped, not saved for later, unlike a velocity.
    if (Refuse("force", force) || !proxy_) return;
    if (mode == ForceMode2D::Impulse) {
        proxy_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        // The true wakes a sleeping body, which would otherwise ignore the force. Box2D applies
        // forces and impulses to dynamic bodies only.
        proxy_->body->ApplyForceToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (Refuse("force", force) || Refuse("force position", worldPoint) || !proxy_) return;
    if (mode == ForceMode2D::Impulse) {
        // A push off the centre of mass also turns the body; the point is in world coordinates.
        proxy_->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    } else {
        proxy_->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (Refuse("torque", torque) || !proxy_) return;
    if (mode == ForceMode2D::Impulse) {
        proxy_->body->ApplyAngularImpulse(torque, true);
    } else {
        proxy_->body->ApplyTorque(torque, true);
    }
}

Vec2 Rigidbody2D::centerOfMass() const {
    // A centre that was set wins over the body's. Without one, an unsimulated body gives (0, 0),
    // as there is no Box2D body to ask.
    if (customCenter_) return center_;
    return proxy_ ? FromB2(proxy_->body->GetLocalCenter()) : Vec2{};
}

void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (Refuse("centre of mass", local)) return;
    customCenter_ = true;
    center_ = local;
    if (proxy_) proxy_->world->RefreshMass(*proxy_);
}

void Rigidbody2D::ResetCenterOfMass() {
    // center_ keeps its old value but is no longer read once the flag is off.
    customCenter_ = false;
    if (proxy_) proxy_->world->RefreshMass(*proxy_);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (!proxy_) return transform()->TransformPoint(Vec3(centerOfMass(), 0)).xy();
    // Starts from centerOfMass() instead of Box2D's world centre, because Box2D keeps the centre
    // of a kinematic or static body at its origin and would miss one that was set.
    return FromB2(proxy_->body->GetWorldPoint(ToB2(centerOfMass())));
}

}  // namespace engine
