#pragma once

// Inside the 2D physics folder only: this header brings in Box2D.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "math/Angles.h"
#include "math/Quat.h"
#include "math/Vec2.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactLedger.h"
#include "platform/physics/Registry.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ColliderShapes2D.h"
#include "platform/physics2d/ContactReceivers2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine {

class PhysicsSettings;

namespace physics2d {

inline b2Vec2 ToB2(math::Vec2 v) {
    return {v.x, v.y};
}
inline math::Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
using math::kDegToRad;
using math::kRadToDeg;

/// Where a collider's own frame lies in its body's frame: a shift, a turn and the scale.
struct Fit2D {
    b2Vec2 shift{0, 0};
    float angle = 0;  // radians
    b2Vec2 scale{1, 1};

    b2Vec2 Apply(math::Vec2 p) const;
    float ScaleRadius(float r) const;
    bool SameAs(const Fit2D& o) const;
};

/// Whether Box2D builds a polygon from these corners without tripping its own checks. It welds
/// corners nearer than half its linear slop, wraps the rest in a convex hull and asserts when
/// fewer than 3 corners are left, when the wrap does not close, or when the hull has no area;
/// this follows the same steps in the same arithmetic, so false here would be an abort there.
bool Box2DBuildsPolygon(const b2Vec2* corners, int count);

/// What becomes of a convex piece once placed on its body.
enum class PieceVerdict {
    Usable,
    TooSmall,  // too little is left to matter (or not finite): dropped quietly
    Refused,   // Box2D cannot build it (corners nearly in line)
};
/// Places a convex piece of at most b2_maxPolygonVertices corners by `fit` into `out`, without
/// corners nearer than the solver can tell apart; `placed` is how many are left.
PieceVerdict PlacePolygon(const Fit2D& fit, const math::Vec2* corners, int count, b2Vec2* out,
                          int& placed);

class World2D;
struct ColliderProxy;

/// A Box2D body and what the world keeps beside it.
struct BodyProxy : physics::BodyProxyBase<World2D, Rigidbody2D, ColliderProxy> {
    b2Body* body = nullptr;
    float z = 0;
    math::Quat tilt;  // the turn about x and y that write-backs keep
    b2Vec2 writtenPosition{0, 0};
    float writtenAngle = 0;

    b2Vec2 targetPosition{0, 0};
    float targetAngle = 0;
    b2Vec2 heldVelocity{0, 0};
    float heldAngularVelocity = 0;

    /// Whether the step moved the body away from where it was last written.
    bool movedInStep() const;
    /// Kinematic and static bodies take a parent's move from their transform, not from the step.
    bool followsTransform() const;
};

/// The Box2D fixtures of one collider.
struct ColliderProxy : physics::ColliderProxyBase<World2D, Collider2D, BodyProxy> {
    std::vector<b2Fixture*> fixtures;
    Fit2D fit;
    ContactReceivers2D receivers;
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
    bool firstIsFixtureA = true;   // of that contact: whether the pair's first collider owns A
    // Of that contact too, so that a snapshot reads only the contact and the bodies.
    const b2Body* bodyA = nullptr;
    const b2Body* bodyB = nullptr;
    float radiusA = 0, radiusB = 0;
    b2Vec2 enterVelocity{0, 0};  // second's velocity minus first's as they met
    // The colliders' proxies, whose receivers a delivery calls while both are known alive.
    ColliderProxy* firstProxy = nullptr;
    ColliderProxy* secondProxy = nullptr;

    /// Keeps `c` as the pair's touching contact.
    void Keep(b2Contact* c, bool firstOwnsFixtureA);
};

/// What enters and stays carry.
struct ContactPayload {
    b2Vec2 relativeVelocity{0, 0};  // second's minus first's
    bool hasSnapshot = false;
    ContactSnapshot snapshot;
};

using Ledger = physics::ContactLedger<Collider2D, Rigidbody2D, PairContacts, ContactPayload>;

/// The Box2D world behind Physics2DWorld: bodies, fixtures, transform sync and contact reports.
class World2D final : public physics::Registry<World2D, BodyProxy, ColliderProxy, Ledger>,
                      public b2ContactListener {
public:
    static constexpr const char* kDimensions = "2D";

    explicit World2D(const PhysicsSettings& settings);
    ~World2D() override;

    b2World& world() { return *world_; }
    void SetIterations(int velocity, int position);
    /// With no body left, swaps in a new world of the same settings: what is built next then
    /// steps bit for bit alike whatever the old world had been through. False when not empty.
    bool StartAfreshIfEmpty();

    BodyProxy* AddBody(Rigidbody2D& rb);
    void ApplyBodySettings(BodyProxy& proxy);
    void RefreshMass(BodyProxy& proxy);
    /// Gives a dynamic body the mass and centre of mass `rb` sets; its shapes give the inertia.
    static void SetBodyMass(b2Body& body, const Rigidbody2D& rb);
    void WriteBack(BodyProxy& proxy);

    /// Rebuilds the collider's fixtures after its shape or surface changed.
    void Rebuild(ColliderProxy& proxy);
    /// A trigger switch: contacts end and begin again as the other kind.
    void Restart(ColliderProxy& proxy);

    void Step(float dt);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    friend class physics::Registry<World2D, BodyProxy, ColliderProxy, Ledger>;

    static ColliderProxy* ProxyOf(b2Fixture* fixture);
    static BodyProxy*& LinkOf(Rigidbody2D& rb) { return rb.proxy_; }
    static ColliderProxy*& LinkOf(Collider2D& collider) { return collider.proxy_; }
    void ReleaseBody(BodyProxy& proxy);
    void Attach(ColliderProxy& proxy, BodyProxy* owner);
    void Detach(ColliderProxy& proxy);
    void FollowTransform(ColliderProxy& proxy);
    std::unique_ptr<BodyProxy> MakeFixedBody(Collider2D& collider);
    Fit2D FitOf(const ColliderProxy& proxy) const;
    bool BuildFixtures(ColliderProxy& proxy);
    void DestroyFixtures(ColliderProxy& proxy);
    void ReadPlacement(BodyProxy& proxy, bool teleport);

    static b2Vec2 PivotedOrigin(const BodyProxy& p);
    void StartMoves(float dt);
    void FinishMoves();

    void FillPayload(Ledger::Pair& pair, Ledger::Event& event);
    bool TakeSnapshot(Ledger::Pair& pair, ContactSnapshot& out);
    /// Finds a touching contact of the pair and keeps it; null when there is none.
    b2Contact* FindTouchingContact(Ledger::Pair& pair) const;
    /// Starts loading what delivering the event will read.
    void LookAhead(const Ledger::Pair& pair, const Ledger::Event& e) const;
    /// False when a handler destroyed either collider; `bodiesKnownAlive`: nothing was taken out
    /// since the event's bodies were noted.
    bool DeliverSide(const Ledger::Event& event, bool receiverIsFirst, bool bodiesKnownAlive);

    std::unique_ptr<b2World> world_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;

    struct FixtureScratch {
        ColliderShapes2D shapes;
        std::vector<b2CircleShape> circles;
        std::vector<b2PolygonShape> polygons;
        std::vector<b2EdgeShape> edges;
    } scratch_;
};

}  // namespace physics2d
}  // namespace engine
