/*
 * Mirrors the engine's rigid bodies, colliders and joints in a Bullet world. Colliders are placed
 * on an owner, either a Rigidbody's body or a fixed body of their own, and RebuildBody gathers an
 * owner's shapes into one Bullet body with its mass and inertia. Bullet puts a body's origin at
 * its centre of mass, so `principal` converts between that frame and the object's. A body leaves
 * the world before its shapes change and is added again afterwards; its joints are dropped then
 * and made anew at the next step.
 */
#include "platform/physics3d/World3D.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Joint.h"
#include "platform/physics3d/Rigidbody.h"

namespace engine::physics3d {

using math::Vec3;

namespace {

// Shapes thinner than this cannot be solved well.
constexpr float kMinExtent = 1e-4f;
// Hulls keep a thin skin; Bullet's default (0.04) is too thick for small fragments.
constexpr float kHullMargin = 0.01f;

bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

bool FinitePose(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}

// The allowed distance grows with the distance from the origin, as float precision falls: about
// 0.00001 near it and 0.001 at 100 units. The absolute value of the dot product is used because q
// and -q are the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() <= 1e-10f * (1 + a.getOrigin().length2()) &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) <= 1e-6f;
}

// The collider's transform in its owner's frame, unscaled.
btTransform PoseOnOwner(const ColliderProxy& c) {
    const Transform* t = c.component->transform();
    const Transform* owner = c.owner->transform;
    return owner == t ? btTransform::getIdentity() : PoseOf(*owner).inverse() * PoseOf(*t);
}

bool SameScale(const btVector3& a, const btVector3& b) {
    return (a - b).length2() <= 1e-10f * (1 + a.length2());
}

// Bullet's damping keeps (1 - d)^dt of the velocity each step; drag keeps 1 / (1 + drag * dt).
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    // Drag 1 at dt 0.02 gives 1 - 1.02^-50, about 0.63; Bullet then keeps 0.37^0.02, about 0.98,
    // in a step, which equals 1 / 1.02.
    return 1 - std::pow(1 + drag * dt, -1 / dt);
}

// Bullet's broadphase groups of our body kinds: fixed, kinematic and dynamic bodies.
int CollisionMaskFor(BodyKinds kinds) {
    // AllFilter also covers Bullet's groups beyond the three handled below.
    if (kinds == BodyKinds::Everything) return btBroadphaseProxy::AllFilter;
    int mask = 0;
    if (HasAny(kinds, BodyKinds::Fixed)) mask |= btBroadphaseProxy::StaticFilter;
    if (HasAny(kinds, BodyKinds::Kinematic)) mask |= btBroadphaseProxy::KinematicFilter;
    if (HasAny(kinds, BodyKinds::Dynamic)) mask |= btBroadphaseProxy::DefaultFilter;
    return mask;
}

}  // namespace

// A fixed body has no component, so it is neither dynamic nor kinematic.
bool BodyProxy::dynamic() const {
    return component && !component->isKinematic();
}
bool BodyProxy::kinematic() const {
    return component && component->isKinematic();
}
// `written` is the pose last exchanged with the transform, so any difference means that the step
// moved the body. A kinematic body counts only when MovePosition moved it.
bool BodyProxy::movedInStep() const {
    return movedByScript || (!kinematic() && !(body->getWorldTransform() == written));
}

World3D::World3D(const PhysicsSettings& settings)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      solverIterations_(std::max(1, settings.solverIterations3D)),
      singleShapeBodies_(settings.singleShapeBodies3D) {
    world_->setGravity(ToBt(settings.gravity3D));
    // At least one iteration is kept, whatever the settings say.
    world_->getSolverInfo().m_numIterations = solverIterations_;
    // Fixed scenery only changes bounds when it is moved, and then it is updated by hand.
    world_->setForceUpdateAllAabbs(false);
}

bool World3D::StartAfreshIfEmpty() {
    // The broad phase keeps counters and a tree that rebalances step by step, the dispatcher a
    // pool of manifolds: all of them shape the order in which a new world's pairs are solved.
    if (world_->getNumCollisionObjects() != 0 || world_->getNumConstraints() != 0) return false;
    // Gravity may have been changed since the settings were loaded, so it is carried over from the
    // old world.
    btVector3 gravity = world_->getGravity();
    // The world points to the solver, broad phase and dispatcher, so it must go before they are
    // replaced. The configuration is kept, and the new dispatcher uses it again.
    world_.reset();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(gravity);
    world_->getSolverInfo().m_numIterations = solverIterations_;
    world_->setForceUpdateAllAabbs(false);
    return true;
}

// Takes everything out of the Bullet world while it still exists: constraints first, since they
// refer to bodies, then fixed and rigid bodies. Joint components lose their proxy pointer so that
// none is left pointing at a freed proxy.
World3D::~World3D() {
    for (auto& j : joints_) {
        if (j->constraint) world_->removeConstraint(j->constraint.get());
        j->component->proxy_ = nullptr;
    }
    auto removeBody = [this](BodyProxy& b) {
        if (b.body->isInWorld()) world_->removeRigidBody(b.body.get());
    };
    for (auto& c : colliders_)
        if (c->fixedBody) removeBody(*c->fixedBody);
    for (auto& b : bodies_) removeBody(*b);
    joints_.clear();
    Clear();
}

// ---- bodies ---------------------------------------------------------------------------------

BodyProxy* World3D::AddBody(Rigidbody& rb) {
    BodyProxy& proxy = NewBody(rb);
    // An empty compound stands in because Bullet's body is constructed with a shape; RebuildBody
    // swaps in the real one.
    proxy.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, proxy.compound.get());
    proxy.body = std::make_unique<btRigidBody>(info);
    proxy.body->setUserPointer(&proxy);
    // Placed one by one; the compound is built once for them all.
    for (ColliderProxy* c : CollidersToClaim(proxy)) {
        // Detach must run before the new owner is set: it reads the old owner, takes the collider
        // off its list and rebuilds or removes that body.
        Detach(*c);
        c->owner = &proxy;
        proxy.colliders.push_back(c);
        Place(*c);
    }
    // The pose has to be in the body before RebuildBody, which starts from the body's present
    // placement.
    ReadPlacement(proxy, false);
    RebuildBody(proxy);
    // The velocities kept by the component are applied last, to the finished body.
    proxy.body->setLinearVelocity(ToBt(rb.velocity_));
    proxy.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    // Joints may have been waiting for this body, so the next step tries them.
    jointsWaiting_ = true;
    return &proxy;
}

// Leaves the colliders without an owner but keeps their shapes; nothing is rebuilt here, as the
// body is going away.
void World3D::ReleaseBody(BodyProxy& proxy) {
    DropJointsOf(proxy);
    if (proxy.body->isInWorld()) world_->removeRigidBody(proxy.body.get());
    for (ColliderProxy* c : proxy.colliders) c->owner = nullptr;
    proxy.colliders.clear();
}

void World3D::AddToWorld(BodyProxy& p) {
    btRigidBody& body = *p.body;
    if (!p.component) {
        // Fixed bodies pair with every group but their own, so pieces of scenery are never tested
        // against each other.
        world_->addRigidBody(&body, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        return;
    }
    int mask = CollisionMaskFor(p.component->collidesWith_);
    if (p.kinematic()) {
        // Bullet leaves kinematic and fixed bodies unpaired; scenery must feel kinematic bodies.
        world_->addRigidBody(&body, btBroadphaseProxy::KinematicFilter, mask);
        // Bullet must not put a kinematic body to sleep, or its moves would go unnoticed.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, mask);
        // Forced, because a plain state change cannot undo DISABLE_DEACTIVATION on a body that was
        // kinematic before.
        body.forceActivationState(ACTIVE_TAG);
    }
}

void World3D::ApplyCollisionFilter(BodyProxy& p) {
    // Bullet reads the filter when a body is added; its joints are remade with the next step.
    TakeOut(p);
    AddToWorld(p);
    jointsWaiting_ = true;
}

// Pushes constraints, damping and gravity into the Bullet body without rebuilding it. It needs a
// component, so fixed bodies must not be passed in.
void World3D::ApplyBodySettings(BodyProxy& p) {
    const Rigidbody& rb = *p.component;
    btRigidBody& body = *p.body;
    auto axis = [&](RigidbodyConstraints flag) {
        return HasAll(rb.constraints_, flag) ? 0.f : 1.f;
    };
    btVector3 linear(axis(RigidbodyConstraints::FreezePositionX),
                     axis(RigidbodyConstraints::FreezePositionY),
                     axis(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(axis(RigidbodyConstraints::FreezeRotationX),
                      axis(RigidbodyConstraints::FreezeRotationY),
                      axis(RigidbodyConstraints::FreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors only hold back later changes, so the speed a body already has along a frozen
    // axis is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    // Damping depends on the step length, which is why Step calls this again when dt changes.
    body.setDamping(DampingFor(rb.drag_, dt_), DampingFor(rb.angularDrag_, dt_));
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world_->getGravity());
    } else {
        // Without the flag, Bullet would give the body the world's gravity again whenever it is
        // added or that gravity is set.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (!p.kinematic()) body.activate(true);
}

// Rebuilds a body from its colliders: collects the usable shapes, shares out the mass, finds the
// centre of mass and inertia, and adds the body again at the same object placement. Called after
// any change of colliders, mass or kind.
void World3D::RebuildBody(BodyProxy& p) {
    btRigidBody& body = *p.body;
    TakeOut(p);
    // Taken with the old principal frame, before it is replaced below, so that the object stays
    // put when its centre of mass shifts.
    btTransform placement = p.body->getWorldTransform() * p.principal.inverse();

    p.children.clear();
    std::vector<btScalar>& masses = massScratch_;
    masses.clear();
    float volume = 0, friction = 0, bounciness = 0;
    for (ColliderProxy* c : p.colliders) {
        // A collider whose shape could not be built adds no mass, friction or bounciness.
        if (!c->shape) continue;
        p.children.push_back(c);
        masses.push_back(c->volume);
        volume += c->volume;
        friction += c->component->friction();
        bounciness += c->component->bounciness();
    }
    // Bullet keeps one surface per body: the mean of its colliders'.
    if (!p.children.empty()) {
        // Frictions of 0.2 and 0.6 give 0.4, whatever the sizes of the colliders.
        body.setFriction(friction / float(p.children.size()));
        body.setRestitution(bounciness / float(p.children.size()));
    }
    // A body of one collider needs no compound: Bullet pairs the shape itself (no compound pair
    // caches), and the body's frame sits where the shape does.
    btCollisionShape* single =
        singleShapeBodies_ && p.children.size() == 1 ? p.children[0]->shape.get() : nullptr;
    std::unique_ptr<btCompoundShape> compound;
    if (!single) {
        compound = std::make_unique<btCompoundShape>();
        // The compound only points to the shapes; the collider proxies own them.
        for (ColliderProxy* c : p.children) compound->addChildShape(c->local, c->shape.get());
    }
    btVector3 inertia(0, 0, 0);
    p.principal = single ? p.children[0]->local : btTransform::getIdentity();
    if (p.dynamic()) {
        float mass = p.component->mass_;
        if (!masses.empty() && volume > 0) {
            // Mass is shared by volume: a mass of 6 over volumes 1 and 2 becomes 2 and 4.
            for (btScalar& m : masses) m *= mass / volume;
            if (single) {
                // Box, sphere, capsule and hull inertias are diagonal in the shape's own frame.
                single->calculateLocalInertia(masses[0], inertia);
            } else {
                // Yields the frame at the centre of mass whose axes make the inertia diagonal, the
                // form Bullet stores. The children are then shifted by its inverse, so that they
                // stay in place relative to the object.
                compound->calculatePrincipalAxisTransform(masses.data(), p.principal, inertia);
                btTransform inverse = p.principal.inverse();
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    compound->updateChildTransform(i, inverse * compound->getChildTransform(i),
                                                   false);
                // The updates above skip the bounds, which are worked out once here.
                compound->recalculateLocalAabb();
            }
        } else {
            // A solid ball has 2/5 * m * r^2, which is 0.4 * 0.25 = 0.1 times the mass.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // no shapes: a ball of radius 0.5
        }
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // A mass of 0 makes Bullet mark the body as static.
        body.setMassProps(0, inertia);
        if (p.kinematic()) {
            // A kinematic body is not fixed: Bullet must keep moving it and tracking its speed.
            body.setCollisionFlags(
                (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
        }
    }
    // The body takes its new shape before the old compound is freed by the move below.
    body.setCollisionShape(single ? single : compound.get());
    p.compound = std::move(compound);
    body.setWorldTransform(placement * p.principal);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    // The world inertia depends on the rotation, so it is updated after the transform is set.
    body.updateInertiaTensor();
    // Noted as written so that the rebuild does not look like a movement.
    p.written = body.getWorldTransform();
    if (p.component) ApplyBodySettings(p);
    AddToWorld(p);
    jointsWaiting_ = true;
}

btTransform World3D::TransformPlacement(const BodyProxy& p) const {
    return p.body->getWorldTransform() * p.principal.inverse();
}

// Copies the transform's pose into the body, unless NotePlacement returns false. `teleport` is for
// a body already in use: it also refreshes the bounds and wakes a dynamic body.
void World3D::ReadPlacement(BodyProxy& p, bool teleport) {
    btTransform pose = PoseOf(*p.transform);
    if (!NotePlacement(p, FinitePose(pose))) return;
    btRigidBody& body = *p.body;
    body.setWorldTransform(pose * p.principal);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    p.written = body.getWorldTransform();
    if (teleport) {
        // Automatic bounds updates are off for resting bodies, so a moved piece of scenery would
        // otherwise still collide at its old place.
        if (body.isInWorld()) world_->updateSingleAabb(&body);
        if (p.dynamic()) body.activate(true);
    }
}

void World3D::WriteBack(BodyProxy& p) {
    btTransform pose = TransformPlacement(p);
    p.transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Recorded so that movedInStep compares the next step against this pose.
    p.written = p.body->getWorldTransform();
    NoteWrittenBack(p);
}

// ---- colliders ------------------------------------------------------------------------------

std::unique_ptr<BodyProxy> World3D::MakeFixedBody(Collider& collider) {
    // No component is set, which is what marks the body as fixed for dynamic(), kinematic() and
    // AddToWorld.
    auto proxy = std::make_unique<BodyProxy>();
    proxy->world = this;
    proxy->transform = collider.transform();
    proxy->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, proxy->compound.get());
    proxy->body = std::make_unique<btRigidBody>(info);
    proxy->body->setUserPointer(proxy.get());
    ReadPlacement(*proxy, false);
    return proxy;
}

// Joints go first, since their constraints refer to the body. Callers add the body again and set
// jointsWaiting_, mostly through RebuildBody.
void World3D::TakeOut(BodyProxy& body) {
    DropJointsOf(body);
    if (body.body->isInWorld()) world_->removeRigidBody(body.body.get());
}

void World3D::Attach(ColliderProxy& proxy, BodyProxy* owner) {
    // Without a rigid body to belong to, the collider gets a fixed body that it owns itself.
    if (!owner) {
        proxy.fixedBody = MakeFixedBody(*proxy.component);
        owner = proxy.fixedBody.get();
    }
    TakeOut(*owner);
    proxy.owner = owner;
    owner->colliders.push_back(&proxy);
    Place(proxy);
    RebuildBody(*owner);
}

void World3D::Detach(ColliderProxy& proxy) {
    BodyProxy* owner = proxy.owner;
    if (!owner) return;
    // Cleared first, so the collider counts as free while its old owner is rebuilt.
    proxy.owner = nullptr;
    auto& list = owner->colliders;
    list.erase(std::remove(list.begin(), list.end(), &proxy), list.end());
    // A fixed body existed for this collider alone and goes with it; a rigid body lives on with
    // its remaining colliders.
    if (proxy.fixedBody) {
        if (proxy.fixedBody->body->isInWorld())
            world_->removeRigidBody(proxy.fixedBody->body.get());
        proxy.fixedBody.reset();
    } else {
        RebuildBody(*owner);
    }
}

// Reads the transform and builds the shape, but leaves the body alone; the caller runs
// RebuildBody. The owner must be set already, because the pose is taken relative to it.
void World3D::Place(ColliderProxy& proxy) {
    const Transform* t = proxy.component->transform();
    proxy.seenVersion = t->version();
    proxy.scale = ToBt(t->lossyScale());
    proxy.relative = PoseOnOwner(proxy);
    BuildShape(proxy);
}

// Makes the Bullet shape for the collider at its current scale. On failure it returns false and
// leaves the earlier shape, volume and local pose untouched.
bool World3D::BuildShape(ColliderProxy& proxy) {
    const Collider& collider = *proxy.component;
    proxy.primitiveBuilt = false;  // until this build succeeds
    ColliderShape desc = collider.Shape();
    btVector3 s = proxy.scale;
    btVector3 absScale(std::fabs(s.x()), std::fabs(s.y()), std::fabs(s.z()));
    // The centre takes the signed scale while sizes take its absolute value: at scale -2 along x,
    // a centre of 1 moves to -2 but the size doubles.
    btVector3 center = ToBt(desc.center) * s;
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    switch (desc.kind) {
        case ColliderShape::Kind::None:
            break;
        case ColliderShape::Kind::Box: {
            // Bullet boxes take half extents: a size of 1 at scale 3 gives 1.5.
            btVector3 half = ToBt(desc.size) * absScale * 0.5f;
            if (Finite(half) && half.x() > kMinExtent && half.y() > kMinExtent &&
                half.z() > kMinExtent) {
                shape = std::make_unique<btBoxShape>(half);
                volume = 8 * half.x() * half.y() * half.z();
            }
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // Bullet's ball cannot be stretched, so the largest scale wins: radius 0.5 at scale
            // (1, 2, 3) becomes 1.5.
            float r = desc.radius * std::max({absScale.x(), absScale.y(), absScale.z()});
            if (std::isfinite(r) && r > kMinExtent) {
                shape = std::make_unique<btSphereShape>(r);
                volume = 4.18879f * r * r * r;
            }
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int a = std::clamp(desc.axis, 0, 2);
            // The radius follows the larger of the two scales across the axis and the height the
            // one along it. For axis 1, radius 0.5, height 2 and scale (1, 3, 2), the radius is 1
            // and the straight part 6 - 2 = 4. A height below the two round ends leaves a straight
            // part of 0.
            float across = std::max(absScale[(a + 1) % 3], absScale[(a + 2) % 3]);
            float r = desc.radius * across;
            float straight = std::max(0.f, desc.height * absScale[a] - 2 * r);
            if (std::isfinite(r) && std::isfinite(straight) && r > kMinExtent) {
                if (a == 0) shape = std::make_unique<btCapsuleShapeX>(r, straight);
                if (a == 1) shape = std::make_unique<btCapsuleShape>(r, straight);
                if (a == 2) shape = std::make_unique<btCapsuleShapeZ>(r, straight);
                volume = 3.14159265f * r * r * straight + 4.18879f * r * r * r;
            }
            break;
        }
        case ColliderShape::Kind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            // The bounds start inside out, so the first point sets both ends; with no points the
            // extent stays negative and the shape is refused.
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            bool finite = true;
            for (Vec3 p : desc.points) {
                btVector3 q = ToBt(p) * s;
                finite = finite && Finite(q);
                lo.setMin(q);
                hi.setMax(q);
            }
            // The hull sits about its own middle, so that a body's centre of mass is where its
            // points are (a cut piece's points lie well off its object's origin).
            btVector3 middle = finite ? (lo + hi) * 0.5f : btVector3(0, 0, 0);
            for (Vec3 p : desc.points) hull->addPoint(ToBt(p) * s - middle, false);
            center += middle;
            btVector3 extent = hi - lo;
            if (finite && desc.points.size() >= 4 && extent.x() > kMinExtent &&
                extent.y() > kMinExtent && extent.z() > kMinExtent) {
                hull->optimizeConvexHull();
                hull->recalcLocalAabb();
                hull->setMargin(kHullMargin);
                // An estimate, half of the bounding box; the volume serves only to share the
                // body's mass among its colliders.
                volume = 0.5f * extent.x() * extent.y() * extent.z();
                shape = std::move(hull);
            }
            break;
        }
    }
    if (!shape && desc.kind != ColliderShape::Kind::None) {
        // Warned once, until a build succeeds again, so that a collider rebuilt often does not
        // flood the log.
        if (!proxy.warnedUnusable)
            Log::Warning("{}: its shape is too small or not finite where it is placed; {}",
                         collider.Describe(),
                         proxy.shape ? "it keeps its last good shape" : "it stays inert");
        proxy.warnedUnusable = true;
        return false;
    }
    proxy.warnedUnusable = false;
    // Leads from a Bullet shape back to its collider.
    if (shape) shape->setUserPointer(&proxy);
    // Frees the old shape, so a body that uses it must be out of the world by now.
    proxy.shape = std::move(shape);
    proxy.volume = volume;
    proxy.center = center;
    proxy.primitiveBuilt = proxy.shape && desc.kind != ColliderShape::Kind::ConvexHull;
    // The centre is already scaled, so it is only moved and turned into the owner's frame.
    proxy.local = proxy.relative * btTransform(btQuaternion::getIdentity(), center);
    return true;
}

void World3D::Rebuild(ColliderProxy& proxy) {
    if (!proxy.owner) return;
    // The old shape may still be in the world's collision caches: take the body out first.
    TakeOut(*proxy.owner);
    BuildShape(proxy);
    // Runs even when the build failed, so that the body returns to the world with its last good
    // shape.
    RebuildBody(*proxy.owner);
}

void World3D::FollowTransform(ColliderProxy& proxy) {
    btTransform relative = PoseOnOwner(proxy);
    btVector3 scale = ToBt(proxy.component->transform()->lossyScale());
    // Compared with the pose last built and not with the last one seen, so slow drift adds up
    // until it is large enough to count.
    if (SamePose(relative, proxy.relative) && SameScale(scale, proxy.scale)) return;
    // Moved at exactly the scale it was built at, a box, sphere or capsule is the same shape in
    // a new place on its body: only the body is rebuilt around it.
    const bool keepShape = scale == proxy.scale && proxy.primitiveBuilt && proxy.owner;
    proxy.relative = relative;
    proxy.scale = scale;
    if (!keepShape) {
        Rebuild(proxy);
        return;
    }
    // The body leaves the world before the shape's place on it changes.
    TakeOut(*proxy.owner);
    proxy.local = proxy.relative * btTransform(btQuaternion::getIdentity(), proxy.center);
    RebuildBody(*proxy.owner);
}

// ---- the step -------------------------------------------------------------------------------

void World3D::StartMoves() {
    for (auto& owned : bodies_) {
        BodyProxy& p = *owned;
        // Set for each body in each step, which also clears the mark left by the step before.
        p.movedByScript = p.movePosition;
        if (!p.movedByScript) continue;
        btTransform pose = TransformPlacement(p);
        // Only the origin is replaced; the body keeps its rotation.
        pose.setOrigin(p.targetPosition);
        p.movePosition = false;
        btRigidBody& body = *p.body;
        // Kinematic bodies sweep there (Bullet takes their speed from the move); others jump.
        body.setWorldTransform(pose * p.principal);
        if (!p.kinematic()) {
            // Both transforms are set alike, so Bullet sees a jump and not a motion between the
            // two places.
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate(true);
        }
    }
}

void World3D::Step(float dt) {
    // Refuses zero, negative and NaN steps alike.
    if (!(dt > 0)) return;
    if (dt != dt_) {
        dt_ = dt;
        for (auto& b : bodies_) ApplyBodySettings(*b);
    }
    // The order matters: joints are made first so that they act in this step, the requested moves
    // are set before Bullet runs, and contacts are read from its result.
    Registry::Step([&] {
        BuildWaitingJoints();
        StartMoves();
        // With 0 as the substep limit Bullet takes a single step of exactly dt and does not split
        // or save up time.
        world_->stepSimulation(dt, 0, dt);
        CollectContacts();
    });
}

}  // namespace engine::physics3d
