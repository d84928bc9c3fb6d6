#pragma once

// Inside the 2D physics folder only: this header brings in Box2D.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Quat.h"
#include "math/Vec2.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactLedger.h"
#include "platform/physics2d/ColliderShapes2D.h"

namespace engine {

class Collider2D;
class Collision2D;
class Component;
class GameObject;
class Rigidbody2D;
class Transform;
class PhysicsSettings;

namespace physics2d {

inline b2Vec2 ToB2(math::Vec2 v) {
    return {v.x, v.y};
}
inline math::Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

/// Where a collider's own frame lies in its body's frame: a shift, a turn and the scale.
struct Fit2D {
    b2Vec2 shift{0, 0};
    float angle = 0;  // radians
    b2Vec2 scale{1, 1};

    b2Vec2 Apply(math::Vec2 p) const;
    float ScaleRadius(float r) const;
    bool SameAs(const Fit2D& o) const;
};

class World2D;
struct ColliderProxy;

/// A Box2D body and what the world keeps beside it.
struct BodyProxy {
    World2D* world = nullptr;
    Rigidbody2D* component = nullptr;  // null: the fixed body of a collider without a rigid body
    Transform* transform = nullptr;
    b2Body* body = nullptr;
    std::vector<ColliderProxy*> colliders;
    size_t index = 0;  // in the world's list of rigid bodies

    uint64_t seenVersion = 0;  // the transform's version when body and transform last agreed
    int depth = 0;             // ancestors of the transform: parents are written back first
    float z = 0;
    math::Quat tilt;  // the turn about x and y that write-backs keep
    b2Vec2 writtenPosition{0, 0};
    float writtenAngle = 0;
    bool warnedNotFinite = false;

    bool movePosition = false, moveRotation = false;
    b2Vec2 targetPosition{0, 0};
    float targetAngle = 0;
    b2Vec2 heldVelocity{0, 0};
    float heldAngularVelocity = 0;
};

/// The Box2D fixtures of one collider.
struct ColliderProxy {
    World2D* world = nullptr;
    Collider2D* component = nullptr;
    ObjectHandle handle;
    uint32_t serial = 0;
    BodyProxy* owner = nullptr;
    std::unique_ptr<BodyProxy> fixedBody;  // owner when no rigid body holds the collider
    std::vector<b2Fixture*> fixtures;
    Fit2D fit;
    size_t index = 0;
    uint64_t seenVersion = 0;
    bool warnedUnusable = false;
};

/// A touching pair's manifold, copied before any handler runs.
struct ContactSnapshot {
    b2Manifold manifold;
    b2Transform xfA, xfB;
    float radiusA = 0, radiusB = 0;
    bool firstIsFixtureA = true;  // whether the pair's first collider owns fixture A
};

/// What the world keeps per pair beside the ledger's state.
struct PairContacts {
    b2Contact* contact = nullptr;  // one touching contact of the pair, if known
    b2Vec2 enterVelocity{0, 0};    // second's velocity minus first's as they met
};

/// What enters and stays carry.
struct ContactPayload {
    b2Vec2 relativeVelocity{0, 0};  // second's minus first's
    bool hasSnapshot = false;
    ContactSnapshot snapshot;
};

using Ledger = physics::ContactLedger<Collider2D, Rigidbody2D, PairContacts, ContactPayload>;

/// The Box2D world behind Physics2DWorld: bodies, fixtures, transform sync and contact reports.
class World2D final : public b2ContactListener {
public:
    explicit World2D(const PhysicsSettings& settings);
    ~World2D() override;
    World2D(const World2D&) = delete;
    World2D& operator=(const World2D&) = delete;

    b2World& world() { return *world_; }
    void SetIterations(int velocity, int position);

    BodyProxy* AddBody(Rigidbody2D& rb);
    /// Takes the body out; its colliders go to the next body up, or stay fixed in the world.
    void RemoveBody(BodyProxy* proxy, bool reattachColliders);
    void ApplyBodySettings(BodyProxy& proxy);
    void RefreshMass(BodyProxy& proxy);
    void WriteBack(BodyProxy& proxy);

    ColliderProxy* AddCollider(Collider2D& collider);
    /// Ends the collider's contacts (exits at once when `destroying`, else with the next step).
    void RemoveCollider(ColliderProxy* proxy, bool destroying);
    /// Rebuilds the collider's fixtures after its shape or surface changed.
    void Rebuild(ColliderProxy& proxy);
    /// A trigger switch: contacts end and begin again as the other kind.
    void Restart(ColliderProxy& proxy);
    /// Delivers at once the exits still owed to a collider that is going away.
    void DeliverOwedExits(ObjectHandle collider);

    void Step(float dt);

    size_t bodyCount() const { return bodies_.size(); }
    size_t pairCount() const { return ledger_.size(); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    static ColliderProxy* ProxyOf(b2Fixture* fixture);
    BodyProxy* FindOwner(const Collider2D& collider) const;
    void Attach(ColliderProxy& proxy, BodyProxy* owner);
    void Detach(ColliderProxy& proxy);
    std::unique_ptr<BodyProxy> MakeFixedBody(Collider2D& collider);
    Fit2D FitOf(const ColliderProxy& proxy) const;
    bool BuildFixtures(ColliderProxy& proxy);
    void DestroyFixtures(ColliderProxy& proxy);
    void ReadPlacement(BodyProxy& proxy, bool teleport);

    void SyncFromTransforms();
    void StartMoves(float dt);
    void FinishMoves();
    void WriteBackAll();
    void SortBodiesByDepth();

    void EndPairsOf(uint32_t serial, bool deliverNow);
    void Dispatch();
    void FillPayload(Ledger::Pair& pair, Ledger::Event& event);
    bool TakeSnapshot(Ledger::Pair& pair, ContactSnapshot& out);
    b2Contact* FindTouchingContact(const Ledger::Pair& pair) const;
    void Deliver(const Ledger::Event& event);
    /// False when a handler destroyed either collider.
    bool DeliverSide(const Ledger::Event& event, bool receiverIsFirst);

    std::unique_ptr<b2World> world_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    bool depthOrderDirty_ = false;
    uint32_t nextSerial_ = 1;

    Ledger ledger_;
    struct FixtureScratch {
        ColliderShapes2D shapes;
        std::vector<b2CircleShape> circles;
        std::vector<b2PolygonShape> polygons;
        std::vector<b2EdgeShape> edges;
        std::vector<b2Vec2> placed;
    } scratch_;
    uint64_t removals_ = 0;  // colliders and bodies taken out so far: handlers check it cheaply
};

}  // namespace physics2d
}  // namespace engine
