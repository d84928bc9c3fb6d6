/*
 * Keeps a rigid body's settings and passes them to its Bullet body while it has one. proxy_ is the
 * link: when it is null, setters only store their values, forces do nothing, and velocities wait
 * in the fields until AddBody hands them over. Settings that alter mass or kind rebuild the body,
 * the lighter ones go through ApplyBodySettings. Disabling or destroying the component saves the
 * velocities and removes the body.
 */
#include "platform/physics3d/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/World3D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Rigidbody, engine::Component)

namespace engine {

using math::Quat;
using math::Vec3;
using physics3d::FromBt;
using physics3d::ToBt;

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_)
        .Field("collidesWith", &Rigidbody::collidesWith_);
}

Rigidbody::~Rigidbody() {
    Release(false);
}

void Rigidbody::OnEnable() {
    Physics3DWorld* world = Physics3DWorld::Current();
    if (!world) return;
    // The mass may have been set without SetMass, so it is checked again before the body is made.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Warning("Rigidbody on \"{}\": mass {} is not a positive number; using 1", name(),
                     mass_);
        mass_ = 1;
    }
    world->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    Release(true);
}

// The velocities are read while the Bullet body still exists; AddBody gives them to the next one,
// so disabling and enabling keeps the motion.
void Rigidbody::Release(bool reattachColliders) {
    if (!proxy_) return;
    physics3d::BodyProxy* proxy = proxy_;
    velocity_ = FromBt(proxy->body->getLinearVelocity());
    angularVelocity_ = FromBt(proxy->body->getAngularVelocity());
    proxy->world->RemoveBody(proxy, reattachColliders);
}

// True means the value must be dropped, so callers return at once; `what` names the value in the
// warning.
bool Rigidbody::Refuse(const char* what, Vec3 value) const {
    if (Finite(value)) return false;
    Log::Warning("Rigidbody on \"{}\": {} ({}, {}, {}) is not finite; ignored", name(), what,
                 value.x, value.y, value.z);
    return true;
}

void Rigidbody::ApplySettings() {
    if (proxy_) proxy_->world->ApplyBodySettings(*proxy_);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody on \"{}\": mass {} is not a positive number; keeping {}", name(),
                     mass, mass_);
        return;
    }
    mass_ = mass;
    // The inertia is worked out from the mass and the collider shapes, so a new mass needs a full
    // rebuild.
    if (proxy_) proxy_->world->RebuildBody(*proxy_);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::Warning(
            "Rigidbody on \"{}\": angular drag {} is not a number of zero or more; ignored", name(),
            drag);
        return;
    }
    angularDrag_ = drag;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}

// A change of kind alters the mass properties, collision flags and broadphase group, all of which
// RebuildBody sets. An unchanged value returns early, because a rebuild also drops the body's
// joints until the next step.
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (proxy_) proxy_->world->RebuildBody(*proxy_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Bits outside FreezeAll are dropped.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // With FreezePositionX and FreezeRotationY set, true gives FreezePositionX plus all three
    // rotation flags, and false leaves FreezePositionX alone.
    RigidbodyConstraints position = constraints_ & RigidbodyConstraints::FreezePosition;
    SetConstraints(freeze ? position | RigidbodyConstraints::FreezeRotation : position);
}

void Rigidbody::SetCollidesWith(BodyKinds kinds) {
    kinds = kinds & BodyKinds::Everything;
    // Applying a filter takes the body out of the world and puts it back, so an equal value is not
    // applied again.
    if (collidesWith_ == kinds) return;
    collidesWith_ = kinds;
    if (proxy_) proxy_->world->ApplyCollisionFilter(*proxy_);
}

Vec3 Rigidbody::velocity() const {
    return proxy_ ? FromBt(proxy_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (Refuse("velocity", velocity)) return;
    velocity_ = velocity;
    if (!proxy_) return;
    // The factor is 0 on frozen axes and 1 on the others: with Y frozen, (1, 2, 3) becomes (1, 0,
    // 3).
    proxy_->body->setLinearVelocity(ToBt(velocity) * proxy_->body->getLinearFactor());
    // A sleeping body would not act on its new velocity, so it is woken.
    proxy_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return proxy_ ? FromBt(proxy_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (Refuse("angular velocity", radiansPerSecond)) return;
    angularVelocity_ = radiansPerSecond;
    if (!proxy_) return;
    proxy_->body->setAngularVelocity(ToBt(radiansPerSecond) * proxy_->body->getAngularFactor());
    proxy_->body->activate(true);
}

// A transform moved by a script since the last step is where the body is about to be.
Vec3 Rigidbody::position() const {
    if (!proxy_ || transform()->version() != proxy_->seenVersion) return transform()->position();
    // Bullet's origin is the centre of mass; TransformPlacement turns it back into the object's
    // origin.
    return FromBt(proxy_->world->TransformPlacement(*proxy_).getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!proxy_ || transform()->version() != proxy_->seenVersion) return transform()->rotation();
    return FromBt(proxy_->world->TransformPlacement(*proxy_).getRotation());
}

// Only notes the target, which StartMoves takes up in the next step; of several calls before a
// step the last wins. Without a body the transform moves at once.
void Rigidbody::MovePosition(Vec3 position) {
    if (Refuse("move target", position)) return;
    if (!proxy_) return transform()->SetPosition(position);
    proxy_->movePosition = true;
    proxy_->targetPosition = ToBt(position);
}

// Bullet divides forces and impulses by the mass, so the two modes that ignore mass multiply by it
// first: an acceleration of 3 on a mass of 2 is applied as a force of 6. Forces add up until the
// step, while impulses change the velocity at once.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (Refuse("force", force) || !proxy_ || isKinematic_) return;
    btRigidBody& body = *proxy_->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * mass_);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (Refuse("force", force) || Refuse("force position", worldPoint) || !proxy_ || isKinematic_)
        return;
    btRigidBody& body = *proxy_->body;
    btVector3 f = ToBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes. A force (0, 0, 1)
    // applied 2 units along x from the centre adds a torque of (0, -2, 0).
    btVector3 arm = ToBt(worldPoint) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * mass_, arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (Refuse("torque", torque) || !proxy_ || isKinematic_) return;
    btRigidBody& body = *proxy_->body;
    btVector3 t = ToBt(torque);
    // The modes that ignore mass ask for an angular acceleration or speed change: times inertia.
    btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body.applyTorque(inertia * t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.applyTorqueImpulse(inertia * t);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // A bad number among the three scalars is dropped without a warning; only the position is
    // reported.
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        Refuse("explosion position", position))
        return;
    if (!proxy_ || isKinematic_) return;
    Vec3 center = worldCenterOfMass();
    float distance = Vec3::Distance(center, position);
    if (radius > 0 && distance >= radius) return;
    // Force 100 with radius 10 at distance 4 pushes with 100 * (1 - 0.4) = 60. The distance is
    // measured from the real position, not from the lowered one used for the direction.
    float strength = radius > 0 ? force * (1 - distance / radius) : force;
    // An explosion at the origin with modifier 2 seems to come from (0, -2, 0), so a body centred
    // at (2, 0, 0) is pushed equally sideways and up.
    Vec3 from = position - Vec3::Up() * upwardsModifier;
    Vec3 direction = (center - from).Normalized();
    // With the centre exactly on the apparent source there is no direction to push in, so it goes
    // straight up.
    if (direction.SqrLength() == 0) direction = Vec3::Up();
    AddForce(direction * strength, mode);
}

Vec3 Rigidbody::centerOfMass() const {
    if (!proxy_) return {};
    // The principal frame is stored relative to the object, so its origin is the centre of mass in
    // the object's own frame.
    return FromBt(proxy_->principal.getOrigin());
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (!proxy_) return transform()->position();
    return FromBt(proxy_->body->getCenterOfMassPosition());
}

}  // namespace engine
