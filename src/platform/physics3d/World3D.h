#pragma once

// Inside the 3D physics folder only: this header brings in Bullet.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactLedger.h"
#include "platform/physics/Registry.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Rigidbody.h"

namespace engine {

class Joint;
class PhysicsSettings;

namespace physics3d {

inline btVector3 ToBt(math::Vec3 v) {
    return {v.x, v.y, v.z};
}
inline math::Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(math::Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline math::Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

class World3D;
struct ColliderProxy;

/// A Bullet body and what the world keeps beside it: a compound of its colliders' shapes, or with
/// single-shape bodies on, a body of one collider has that collider's shape itself.
struct BodyProxy : physics::BodyProxyBase<World3D, Rigidbody, ColliderProxy> {
    std::unique_ptr<btCompoundShape> compound;  // null while the body uses a collider's shape
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;  // by index of the compound's children, or the one
    btTransform principal = btTransform::getIdentity();  // centre-of-mass frame in the transform's

    bool movedByScript = false;  // a move placed the body in this step
    btVector3 targetPosition{0, 0, 0};
    btTransform written = btTransform::getIdentity();  // the body placement last written back

    bool dynamic() const;
    bool kinematic() const;
    /// Whether a move or the solver placed the body in this step.
    bool movedInStep() const;
    /// Kinematic bodies take a parent's move from their transform, not from the step.
    bool followsTransform() const { return kinematic(); }
};

/// The Bullet shape of one collider, placed in its owner's compound.
struct ColliderProxy : physics::ColliderProxyBase<World3D, Collider, BodyProxy> {
    std::unique_ptr<btCollisionShape> shape;         // null while the collider is inert
    btTransform local = btTransform::getIdentity();  // in the owner's transform frame
    btTransform relative =
        btTransform::getIdentity();  // collider transform in the owner's, unscaled
    btVector3 scale{1, 1, 1};
    float volume = 0;
    btVector3 center{0, 0, 0};    // the shape's middle in the collider's frame, scaled
    bool primitiveBuilt = false;  // the shape is a box, sphere or capsule built from the collider
};

/// A Bullet constraint for one joint, and the frames it was first made with.
struct JointProxy {
    World3D* world = nullptr;
    Joint* component = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* own = nullptr;
    BodyProxy* connected = nullptr;  // null: held to the world
    bool framesKnown = false;
    ObjectHandle framesConnectedTo;        // the connected body the frames were made for
    btTransform frameOwn, frameConnected;  // in the transforms' frames (the world's when no body)
    size_t index = 0;
};

/// Touching points of a pair found in this step's manifolds.
struct PairPoints {
    struct Point {
        btVector3 position, normal;  // normal towards the pair's first collider
        float separation = 0;
    };
    std::array<Point, 4> points;
    int count = 0;
    btVector3 impulse{0, 0, 0};  // towards the first collider
};

struct ContactPayload {
    PairPoints points;
    btVector3 relativeVelocity{0, 0, 0};  // second's minus first's
};

using Ledger = physics::ContactLedger<Collider, Rigidbody, PairPoints, ContactPayload>;

/// The Bullet world behind Physics3DWorld: bodies, shapes, joints, transform sync and contacts.
class World3D final : public physics::Registry<World3D, BodyProxy, ColliderProxy, Ledger> {
public:
    static constexpr const char* kDimensions = "3D";

    explicit World3D(const PhysicsSettings& settings);
    ~World3D();

    btDiscreteDynamicsWorld& world() { return *world_; }
    /// With no body or joint left, swaps in a new world of the same settings: what is built next
    /// then steps bit for bit alike whatever the old world had been through. False when not empty.
    bool StartAfreshIfEmpty();

    BodyProxy* AddBody(Rigidbody& rb);
    /// Type, damping, gravity and frozen axes from the component.
    void ApplyBodySettings(BodyProxy& proxy);
    /// Puts the body back into the world with the kinds of body it collides with now.
    void ApplyCollisionFilter(BodyProxy& proxy);
    /// Rebuilds the compound, centre of mass and inertia after colliders or the mass changed.
    void RebuildBody(BodyProxy& proxy);
    void WriteBack(BodyProxy& proxy);
    /// The body's placement as its transform should have it.
    btTransform TransformPlacement(const BodyProxy& proxy) const;

    void Rebuild(ColliderProxy& proxy);

    JointProxy* AddJoint(Joint& joint);
    void RemoveJoint(JointProxy* proxy);
    /// Remakes the constraint (settings changed); the frames it was first made with stay.
    void RemakeJoint(JointProxy& proxy);

    void Step(float dt);

private:
    friend class physics::Registry<World3D, BodyProxy, ColliderProxy, Ledger>;

    static BodyProxy*& LinkOf(Rigidbody& rb) { return rb.proxy_; }
    static ColliderProxy*& LinkOf(Collider& collider) { return collider.proxy_; }
    void ReleaseBody(BodyProxy& proxy);
    void Attach(ColliderProxy& proxy, BodyProxy* owner);
    void Detach(ColliderProxy& proxy);
    void FollowTransform(ColliderProxy& proxy);
    std::unique_ptr<BodyProxy> MakeFixedBody(Collider& collider);
    bool BuildShape(ColliderProxy& proxy);
    void Place(ColliderProxy& proxy);
    void ReadPlacement(BodyProxy& proxy, bool teleport);
    void AddToWorld(BodyProxy& proxy);
    /// Out of the world (and its joints dropped) while its shapes change.
    void TakeOut(BodyProxy& body);

    void BuildJoint(JointProxy& proxy);
    void ApplyFirmness(btGeneric6DofSpring2Constraint& constraint, float firmness);
    void DropJoint(JointProxy& proxy);
    void DropJointsOf(const BodyProxy& body);
    void BuildWaitingJoints();

    void StartMoves();
    void CollectContacts();
    void FillPayload(Ledger::Pair& pair, Ledger::Event& event);
    /// False when a handler destroyed either collider; `bodiesKnownAlive`: nothing was taken out
    /// since the event's bodies were noted.
    bool DeliverSide(const Ledger::Event& event, bool receiverIsFirst, bool bodiesKnownAlive);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<JointProxy>> joints_;
    bool jointsWaiting_ = false;
    std::vector<btScalar> massScratch_;  // the colliders' masses while a body is rebuilt
    float dt_ = 0.02f;  // drag is turned into Bullet's damping for this step length
    int solverIterations_ = 10;
    bool singleShapeBodies_ = false;  // see PhysicsSettings::singleShapeBodies3D
};

}  // namespace physics3d
}  // namespace engine
