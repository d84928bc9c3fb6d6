// Joints of the 3D world: one Bullet six-degree constraint per joint component, locked or limited
// per axis, made when both bodies exist and remade when either body is rebuilt.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "math/Angles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Hierarchy.h"
#include "platform/physics3d/CharacterJoint.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/World3D.h"

namespace engine::physics3d {

namespace {

using math::kDegToRad;
// A joint of firmness 1 (both mass scales 1): rows slightly soft, Bullet's usual error correction.
constexpr float kJointSoftness = 2e-3f;
constexpr float kJointCorrection = 0.2f;
// Reached at firmness 16, where 0.2 times the root of 16 is 0.8.
constexpr float kMaxJointCorrection = 0.8f;
constexpr int kMaxJointPasses = 100;

// Scale is left out: inverse() on a btTransform holds only for a pure rotation and offset.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The joint's axes in its object's frame: x the twist axis, y the swing axis.
btMatrix3x3 AxesOf(const Joint& joint) {
    const auto* limb = dynamic_cast<const CharacterJoint*>(&joint);
    if (!limb) return btMatrix3x3::getIdentity();
    btVector3 x = ToBt(limb->axis()), y = ToBt(limb->swingAxis());
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    // Takes out the part of y that lies along x, so the axes end up at right angles: x (1, 0, 0)
    // and y (1, 1, 0) leave (0, 1, 0). A swing axis parallel to the twist axis leaves nothing, and
    // any direction square to x then serves.
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    // The constructor takes rows, so the axes become the columns and the matrix turns joint
    // directions into object directions.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

// Needs a proxy without a constraint: storing the new one would destroy an old one that the world
// still points to, which is why RemakeJoint drops first. An early return leaves the constraint
// null, the mark BuildWaitingJoints looks for.
void World3D::BuildJoint(JointProxy& p) {
    Joint& joint = *p.component;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.connectedBody();
    if (!own || !own->proxy_ || (other && !other->proxy_)) return;  // waits for its bodies
    if (other == own) {
        Log::Warning("{} on \"{}\" is connected to its own body; it holds nothing", "Joint",
                     joint.name());
        return;
    }
    BodyProxy* a = own->proxy_;
    BodyProxy* b = other ? other->proxy_ : nullptr;
    ObjectHandle connectedTo = other ? other->Handle() : ObjectHandle{};
    // Frames are measured again only for a different connected body. A joint remade after its
    // bodies have drifted apart therefore still pulls them back to the first placement.
    if (!p.framesKnown || p.framesConnectedTo != connectedTo) {
        // The frames hold the placement the bodies have now, for the joint's whole life.
        const Transform& t = *own->transform();
        btTransform frameWorld(AxesOf(joint), ToBt(t.TransformPoint(joint.anchor())));
        frameWorld.setBasis(PoseOf(t).getBasis() * frameWorld.getBasis());
        p.frameOwn = PoseOf(t).inverse() * frameWorld;
        p.frameConnected = b ? PoseOf(*b->transform).inverse() * frameWorld : frameWorld;
        p.framesKnown = true;
        p.framesConnectedTo = connectedTo;
    }
    // Bullet measures constraint frames from the centre of mass, while the kept frames are in the
    // transform's frame. With the centre at (0, 1, 0) and no turn, an anchor at the transform's
    // origin becomes (0, -1, 0). A moved centre of mass thus needs no new frames.
    btTransform inOwn = a->principal.inverse() * p.frameOwn;
    btTransform inConnected = b ? b->principal.inverse() * p.frameConnected : p.frameConnected;
    btRigidBody& anchorBody = b ? *b->body : btTypedConstraint::getFixedBody();
    auto c =
        std::make_unique<btGeneric6DofSpring2Constraint>(anchorBody, *a->body, inConnected, inOwn);
    // Equal limits lock an axis. Axes 0 to 2 are the linear ones, 3 to 5 the angular ones.
    for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0, 0);
    if (const auto* limb = dynamic_cast<const CharacterJoint*>(&joint)) {
        c->setLimit(3, limb->lowTwistLimit() * kDegToRad, limb->highTwistLimit() * kDegToRad);
        c->setLimit(4, -limb->swing1Limit() * kDegToRad, limb->swing1Limit() * kDegToRad);
        c->setLimit(5, -limb->swing2Limit() * kDegToRad, limb->swing2Limit() * kDegToRad);
    } else {
        for (int axis = 3; axis < 6; ++axis) c->setLimit(axis, 0, 0);
    }
    ApplyFirmness(*c, joint.massScale() * joint.connectedMassScale());
    // The second argument turns collisions between the linked bodies off, hence the negation.
    world_->addConstraint(c.get(), !joint.enableCollision());
    a->body->activate(true);
    p.own = a;
    p.connected = b;
    p.constraint = std::move(c);
}

// Firmness 4 gives softness 0.0005, correction 0.4 and, with 10 world iterations, 20 passes.
// Firmness 0.25 gives 0.008 and 0.1 but still 10 passes, as a soft joint never gets fewer than the
// world's. The floor keeps zero out of the division and negatives out of the root.
void World3D::ApplyFirmness(btGeneric6DofSpring2Constraint& c, float firmness) {
    // Bullet has no per-joint mass scale; a firmer joint gets stiffer rows and passes of its own.
    float f = std::max(firmness, 1e-3f);
    float softness = kJointSoftness / f;
    float correction = std::min(kMaxJointCorrection, kJointCorrection * std::sqrt(f));
    for (int axis = 0; axis < 6; ++axis) {
        c.setParam(BT_CONSTRAINT_STOP_CFM, softness, axis);
        c.setParam(BT_CONSTRAINT_STOP_ERP, correction, axis);
    }
    int passes = static_cast<int>(std::ceil(solverIterations_ * std::max(1.f, std::sqrt(f))));
    c.setOverrideNumSolverIterations(std::min(passes, kMaxJointPasses));
}

// The proxy is listed and linked even when BuildJoint has to wait for a body. The list owns it,
// and the returned pointer stays good when the list grows.
JointProxy* World3D::AddJoint(Joint& joint) {
    assert(!solving() && "a joint is made during a physics step");
    auto owned = std::make_unique<JointProxy>();
    JointProxy* proxy = owned.get();
    proxy->world = this;
    proxy->component = &joint;
    proxy->index = joints_.size();
    joints_.push_back(std::move(owned));
    joint.proxy_ = proxy;
    BuildJoint(*proxy);
    return proxy;
}

void World3D::RemoveJoint(JointProxy* proxy) {
    assert(!solving() && "a joint is removed during a physics step");
    DropJoint(*proxy);
    proxy->component->proxy_ = nullptr;
    physics::SwapRemove(joints_, proxy->index);
}

void World3D::RemakeJoint(JointProxy& proxy) {
    DropJoint(proxy);
    BuildJoint(proxy);
}

// The world holds a bare pointer, so the constraint leaves it before being destroyed. The body is
// woken because a sleeping one would go on hanging where the joint held it. The frames stay for
// the next BuildJoint, and a second call does no harm.
void World3D::DropJoint(JointProxy& proxy) {
    if (proxy.constraint) {
        world_->removeConstraint(proxy.constraint.get());
        proxy.constraint.reset();
        if (proxy.own) proxy.own->body->activate(true);
    }
    proxy.own = proxy.connected = nullptr;
}

// Looks at both ends of each joint. The proxies stay listed, and the flag has BuildWaitingJoints
// make their constraints again.
void World3D::DropJointsOf(const BodyProxy& body) {
    for (auto& j : joints_) {
        if (j->own != &body && j->connected != &body) continue;
        DropJoint(*j);
        jointsWaiting_ = true;
    }
}

void World3D::BuildWaitingJoints() {
    if (!jointsWaiting_) return;
    jointsWaiting_ = false;
    for (auto& j : joints_)
        if (!j->constraint) BuildJoint(*j);
}

}  // namespace engine::physics3d
