/*
 * Keeps a Box2D world in line with the engine's transforms and colliders. A transform is read into
 * a body's placement, each collider's shapes are carried into that body's frame by a Fit2D, and
 * pieces that pass the polygon checks become fixtures. A step turns requested moves into
 * velocities, runs the solver and then sets the bodies on their targets, after which WriteBack can
 * hand the result to the transform. The position and angle last exchanged with the transform are
 * kept on the body's proxy, so a later difference means the solver moved it. A body has to be
 * placed before colliders are attached, since their fits are measured against it, and its mass is
 * set again after its fixtures change.
 */
#include "platform/physics2d/World2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine::physics2d {

using math::Quat;
using math::Vec3;

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// Shapes smaller than this cannot be solved well; Box2D would also reject some of them.
constexpr float kMinRadius = 0.5f * b2_linearSlop;
// Squared, so that distances can be compared without a square root.
constexpr float kMinEdgeSquared = b2_linearSlop * b2_linearSlop;
constexpr float kMinPolygonArea = b2_linearSlop * b2_linearSlop;

bool Finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The part of a transform 2D physics uses (x, y, turn about z, scale) and what it leaves alone.
struct Placement {
    b2Vec2 position;
    float angle;
    float z;
    Quat tilt;
    b2Vec2 scale;
};

// Works in world space. The z angle goes to the solver in radians, while z and the x and y angles
// are set aside so that WriteBack can combine them with the solver's result.
Placement PlacementOf(const Transform& t) {
    Vec3 p = t.position();
    Vec3 e = t.rotation().EulerAngles();
    Vec3 s = t.lossyScale();
    return {{p.x, p.y}, e.z * kDegToRad, p.z, Quat::Euler(e.x, e.y, 0), {s.x, s.y}};
}

// The quaternion of a turn about z from the turn's sine and cosine, without another sincos.
Quat TurnAboutZ(b2Rot r) {
    // Half-angle formulas, each used where it is well conditioned.
    if (r.c > -0.5f) {
        // Here w is the half-angle's cosine and exceeds 0.5, so the divisor below stays above 1. A
        // quarter turn has c = 0 and s = 1, which gives w = 0.707 and z = 0.707.
        float w = std::sqrt(0.5f * (1 + r.c));
        return {0, 0, r.s / (2 * w), w};
    }
    // From 120 degrees on w nears zero, so the sine is taken first; it is at least 0.866 here.
    float z = std::sqrt(0.5f * (1 - r.c));
    // Giving z the sign of the sine keeps w from being negative.
    if (r.s < 0) z = -z;
    return {0, 0, z, r.s / (2 * z)};
}

// The polygon's corners without those closer than the solver can tell apart.
int WeldCorners(const b2Vec2* in, int count, b2Vec2* out) {
    // The earlier of two close corners wins and the order is kept. Corners beyond what a polygon
    // may have are dropped, so `out` needs room for b2_maxPolygonVertices.
    int n = 0;
    for (int k = 0; k < count; ++k) {
        bool unique = true;
        for (int i = 0; i < n && unique; ++i)
            unique = b2DistanceSquared(in[k], out[i]) > kMinEdgeSquared;
        if (unique && n < b2_maxPolygonVertices) out[n++] = in[k];
    }
    return n;
}

// Signed area by the shoelace sum, positive for counter-clockwise corners. The unit square from
// (0,0) adds 0 + 1 + 1 + 0 = 2, halved to 1.
float PolygonArea(const b2Vec2* p, int n) {
    float twice = 0;
    for (int i = 0; i < n; ++i) twice += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * twice;
}

// Box2D's own welding: corners nearer than half its slop to an earlier one are dropped.
int WeldAsBox2D(const b2Vec2* corners, int count, b2Vec2* out) {
    constexpr float kWeld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool apart = true;
        // The negated test counts a distance that is not a number as apart.
        for (int k = 0; k < n && apart; ++k)
            apart = !(b2DistanceSquared(corners[i], out[k]) < kWeld);
        if (apart) out[n++] = corners[i];
    }
    return n;
}

// Box2D's gift wrapping of `n` points: the hull's corners as indices into `p`, or 0 when the
// wrap does not close within the corners a polygon may have.
int WrapAsBox2D(const b2Vec2* p, int n, int* hull) {
    int start = 0;  // the rightmost point, the lowest of those equally far right
    for (int i = 1; i < n; ++i)
        if (p[i].x > p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y)) start = i;
    int m = 0;
    for (int current = start;;) {
        // Tested before the write, so a wrap that rounding keeps from closing cannot run past the
        // end of `hull`.
        if (m == b2_maxPolygonVertices) return 0;
        hull[m] = current;
        // The next corner: the point every other one lies left of, the farther one when in line.
        int next = 0;
        for (int j = 1; j < n; ++j) {
            // A candidate equal to the current corner gives a zero-length edge, against which no
            // turn can be measured, so the next point replaces it untested.
            if (next == current) {
                next = j;
                continue;
            }
            b2Vec2 r = p[next] - p[current], v = p[j] - p[current];
            // Negative when p[j] lies to the right of the line from the current corner to the
            // candidate, which makes p[j] the better candidate; the hull comes out
            // counter-clockwise.
            float turn = b2Cross(r, v);
            if (turn < 0 || (turn == 0 && v.LengthSquared() > r.LengthSquared())) next = j;
        }
        ++m;
        current = next;
        if (next == start) return m;
    }
}

}  // namespace

bool Box2DBuildsPolygon(const b2Vec2* corners, int count) {
    // The upper bound also protects the fixed arrays below.
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 p[b2_maxPolygonVertices];
    int n = WeldAsBox2D(corners, count, p);
    if (n < 3) return false;
    int hull[b2_maxPolygonVertices];
    int m = WrapAsBox2D(p, n, hull);
    if (m < 3) return false;
    // Every edge has a length, and the area summed from the first corner is positive.
    b2Vec2 first = p[hull[0]];
    // Sums a fan of triangles around the first hull corner; the terms that touch that corner twice
    // add zero.
    float area = 0;
    for (int i = 0; i < m; ++i) {
        b2Vec2 a = p[hull[i]], b = p[hull[(i + 1) % m]];
        // Written as a negated "greater than" so that a length that is not a number is refused
        // too.
        if (!((b - a).LengthSquared() > b2_epsilon * b2_epsilon)) return false;
        area += 0.5f * b2Cross(a - first, b - first);
    }
    return area > b2_epsilon;
}

PieceVerdict PlacePolygon(const Fit2D& fit, const math::Vec2* corners, int count, b2Vec2* out,
                          int& placed) {
    placed = 0;
    b2Vec2 moved[b2_maxPolygonVertices];
    // `moved` has a fixed size, so surplus corners are cut off here.
    count = std::min(count, static_cast<int>(b2_maxPolygonVertices));
    for (int k = 0; k < count; ++k) {
        moved[k] = fit.Apply(corners[k]);
        // One corner that is not finite drops the whole piece, with `placed` still 0.
        if (!Finite(moved[k])) return PieceVerdict::TooSmall;
    }
    placed = WeldCorners(moved, count, out);
    // The absolute value matters: a mirroring scale reverses the corners and makes the area
    // negative.
    if (placed < 3 || std::fabs(PolygonArea(out, placed)) < kMinPolygonArea)
        return PieceVerdict::TooSmall;
    // Size is judged first, so Refused is left for pieces that are big enough to matter and still
    // do not form a hull.
    return Box2DBuildsPolygon(out, placed) ? PieceVerdict::Usable : PieceVerdict::Refused;
}

// Scales along the collider's own axes, then turns, then shifts. With scale (2,1), a quarter turn
// and shift (3,0), the point (1,0) becomes (2,0), then (0,2), then (3,2).
b2Vec2 Fit2D::Apply(math::Vec2 p) const {
    b2Rot r(angle);
    return shift + b2Mul(r, b2Vec2(p.x * scale.x, p.y * scale.y));
}

// A circle cannot become an ellipse here, so the larger factor counts, without its sign: radius
// 0.5 under scale (-2,1) becomes 1.
float Fit2D::ScaleRadius(float r) const {
    return r * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool Fit2D::SameAs(const Fit2D& o) const {
    // The tolerance grows with the value: about 0.00001 near zero and 0.001 near 100. Rounding in
    // a recomputed fit therefore does not cause a rebuild. Angles are compared modulo a whole
    // turn.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * (1 + std::fabs(a)); };
    return near(shift.x, o.shift.x) && near(shift.y, o.shift.y) && near(scale.x, o.scale.x) &&
           near(scale.y, o.scale.y) && std::fabs(std::remainder(angle - o.angle, kTwoPi)) <= 1e-5f;
}

World2D::World2D(const PhysicsSettings& settings)
    : world_(std::make_unique<b2World>(ToB2(settings.gravity2D))) {
    world_->SetContactListener(this);
    SetIterations(settings.velocityIterations, settings.positionIterations);
}

bool World2D::StartAfreshIfEmpty() {
    // Box2D numbers its broad-phase proxies from a free list, and the order of those numbers
    // decides which collider of a new pair comes first: a used world hands out other numbers.
    if (world_->GetBodyCount() != 0 || world_->GetJointCount() != 0) return false;
    // Gravity has to be read before the old world goes; the iteration counts live in this object
    // and need no copying.
    b2Vec2 gravity = world_->GetGravity();
    world_->SetContactListener(nullptr);
    world_ = std::make_unique<b2World>(gravity);
    world_->SetContactListener(this);
    return true;
}

World2D::~World2D() {
    // Destroying bodies that touch makes Box2D call EndContact, so the listener goes first. Clear
    // runs while the Box2D world still exists, because the proxies hold raw pointers into it.
    world_->SetContactListener(nullptr);
    Clear();
    world_.reset();
}

void World2D::SetIterations(int velocity, int position) {
    // At least one iteration of each kind is run, whatever the settings say.
    velocityIterations_ = std::max(1, velocity);
    positionIterations_ = std::max(1, position);
}

// BuildFixtures stores the proxy's address in each fixture, so a proxy must not move in memory
// while its fixtures exist.
ColliderProxy* World2D::ProxyOf(b2Fixture* fixture) {
    return reinterpret_cast<ColliderProxy*>(fixture->GetUserData().pointer);
}

// ---- bodies ---------------------------------------------------------------------------------

bool BodyProxy::movedInStep() const {
    // Exact comparison works because a teleport and WriteBack leave the same floats in the body
    // and in the noted values.
    return body->GetType() != b2_staticBody &&
           (body->GetPosition() != writtenPosition || body->GetAngle() != writtenAngle);
}

bool BodyProxy::followsTransform() const {
    return body->GetType() != b2_dynamicBody;
}

BodyProxy* World2D::AddBody(Rigidbody2D& rb) {
    BodyProxy& proxy = NewBody(rb);
    b2BodyDef def;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
    proxy.body = world_->CreateBody(&def);
    // The body must be placed before colliders are attached, as FitOf measures them against it.
    ReadPlacement(proxy, true);
    ApplyBodySettings(proxy);
    // A default b2BodyDef makes a static body, and Box2D ignores velocities set on one. They are
    // therefore set after ApplyBodySettings has given the body its type.
    proxy.body->SetLinearVelocity(ToB2(rb.velocity_));
    proxy.body->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
    for (ColliderProxy* c : CollidersToClaim(proxy)) {
        // A claimed collider may still have fixtures on another body or on a fixed body of its
        // own; these go before it is built on the new one.
        Detach(*c);
        Attach(*c, &proxy);
    }
    RefreshMass(proxy);
    return &proxy;
}

void World2D::ReleaseBody(BodyProxy& proxy) {
    // Iterates over a copy, because Detach erases from proxy.colliders.
    for (ColliderProxy* c : std::vector<ColliderProxy*>(proxy.colliders)) Detach(*c);
    world_->DestroyBody(proxy.body);
}

void World2D::ApplyBodySettings(BodyProxy& proxy) {
    const Rigidbody2D& rb = *proxy.component;
    b2Body* body = proxy.body;
    b2BodyType type = rb.bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                      : rb.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                   : b2_staticBody;
    if (body->GetType() != type) body->SetType(type);
    body->SetGravityScale(rb.gravityScale_);
    body->SetLinearDamping(rb.drag_);
    body->SetAngularDamping(rb.angularDrag_);
    body->SetBullet(rb.collisionDetection_ == CollisionDetectionMode2D::Continuous);
    if (body->IsFixedRotation() != rb.freezeRotation_) body->SetFixedRotation(rb.freezeRotation_);
    // SetType and SetFixedRotation make Box2D work out the mass from the shapes again, so the
    // component's mass is applied last.
    RefreshMass(proxy);
}

void World2D::RefreshMass(BodyProxy& proxy) {
    const Rigidbody2D* rb = proxy.component;
    b2Body* body = proxy.body;
    // Fixed bodies made for lone colliders have no component, and Box2D gives mass only to dynamic
    // bodies.
    if (!rb || body->GetType() != b2_dynamicBody) return;
    SetBodyMass(*body, *rb);
}

void World2D::SetBodyMass(b2Body& body, const Rigidbody2D& rb) {
    // Drops any mass set earlier, so the values read next come from the fixtures alone.
    body.ResetMassData();
    b2MassData shapes;
    body.GetMassData(&shapes);
    // The body weighs what it is set to; the shapes only give its balance and its inertia.
    float inertiaAtCenter = 0;
    if (shapes.mass > 0)
        inertiaAtCenter = (shapes.I - shapes.mass * b2Dot(shapes.center, shapes.center)) *
                          (rb.mass_ / shapes.mass);
    b2MassData md;
    md.mass = rb.mass_;
    md.center = rb.customCenter_ ? ToB2(rb.center_) : shapes.center;
    // Box2D gives and takes inertia about the body's origin, hence the shift to the centre above
    // and back here. Shapes of mass 2, centre (1,0) and inertia 3 have 1 about their centre; for a
    // set mass of 4 that scales to 2, and 2 + 4 * 1 = 6 is passed on. With no inertia from the
    // shapes, 0 is passed and torques do not turn the body.
    md.I = inertiaAtCenter > 0 ? inertiaAtCenter + md.mass * b2Dot(md.center, md.center) : 0;
    body.SetMassData(&md);
}

void World2D::ReadPlacement(BodyProxy& proxy, bool teleport) {
    Placement pl = PlacementOf(*proxy.transform);
    // When the placement is not accepted nothing is stored, and the body stays where it was.
    if (!NotePlacement(proxy,
                       Finite(pl.position) && std::isfinite(pl.angle) && std::isfinite(pl.z)))
        return;
    proxy.z = pl.z;
    proxy.tilt = pl.tilt;
    proxy.writtenPosition = pl.position;
    proxy.writtenAngle = pl.angle;
    // Without a teleport only the noted values change; the Box2D body is left alone.
    if (!teleport) return;
    b2Body* body = proxy.body;
    body->SetTransform(pl.position, pl.angle);
    // What was resting against it has to notice the move.
    body->SetAwake(true);
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

void World2D::WriteBack(BodyProxy& proxy) {
    b2Vec2 p = proxy.body->GetPosition();
    float angle = proxy.body->GetAngle();
    Quat turn = TurnAboutZ(proxy.body->GetTransform().q);
    if (solving() && proxy.depth == 0) {
        // Within a step the depth noted is the transform's own: a root's placement is its local.
        proxy.transform->SetLocalPosition({p.x, p.y, proxy.z});
        proxy.transform->SetLocalRotation(proxy.tilt * turn);
    } else {
        proxy.transform->SetPositionAndRotation({p.x, p.y, proxy.z}, proxy.tilt * turn);
    }
    // From here on movedInStep answers false until the body moves again.
    proxy.writtenPosition = p;
    proxy.writtenAngle = angle;
    NoteWrittenBack(proxy);
}

// ---- colliders ------------------------------------------------------------------------------

std::unique_ptr<BodyProxy> World2D::MakeFixedBody(Collider2D& collider) {
    auto proxy = std::make_unique<BodyProxy>();
    proxy->world = this;
    // The body shares the collider's own transform, so FitOf yields a scale with no shift or turn.
    proxy->transform = collider.transform();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(proxy.get());
    proxy->body = world_->CreateBody(&def);
    ReadPlacement(*proxy, true);
    return proxy;
}

void World2D::Attach(ColliderProxy& proxy, BodyProxy* owner) {
    if (!owner) {
        proxy.fixedBody = MakeFixedBody(*proxy.component);
        owner = proxy.fixedBody.get();
    }
    proxy.owner = owner;
    owner->colliders.push_back(&proxy);
    // The order counts: FitOf reads the owner, BuildFixtures reads the fit, and the mass depends
    // on the finished fixtures.
    proxy.fit = FitOf(proxy);
    proxy.seenVersion = proxy.component->transform()->version();
    BuildFixtures(proxy);
    RefreshMass(*owner);
}

void World2D::Detach(ColliderProxy& proxy) {
    if (!proxy.owner) return;
    // Has to run while the owner is still set, since DestroyFixtures does nothing without one.
    DestroyFixtures(proxy);
    auto& list = proxy.owner->colliders;
    list.erase(std::remove(list.begin(), list.end(), &proxy), list.end());
    RefreshMass(*proxy.owner);
    proxy.owner = nullptr;
    // The fixed body goes last: the fixture list and mass updates above still use it as the owner.
    if (proxy.fixedBody) {
        world_->DestroyBody(proxy.fixedBody->body);
        proxy.fixedBody.reset();
    }
}

Fit2D World2D::FitOf(const ColliderProxy& proxy) const {
    const Transform* t = proxy.component->transform();
    Placement pl = PlacementOf(*t);
    Fit2D fit;
    fit.scale = pl.scale;
    // On the body's own object there is no offset, and only the scale remains to be applied.
    if (proxy.owner->transform == t) return fit;
    const b2Body* body = proxy.owner->body;
    // The world offset turned back into the body's frame. For a body at (1,0) turned a quarter and
    // a collider at (1,2), the offset (0,2) becomes (2,0).
    fit.shift = b2MulT(body->GetTransform().q, pl.position - body->GetPosition());
    fit.angle = pl.angle - body->GetAngle();
    return fit;
}

// All shapes are prepared before any fixture is touched, so a false return leaves the old fixtures
// working. A collider that reports no shapes at all loses its fixtures and returns true.
bool World2D::BuildFixtures(ColliderProxy& proxy) {
    const Collider2D& collider = *proxy.component;
    // Scratch kept by the world: colliders rebuilt often (changing outlines) allocate nothing.
    ColliderShapes2D& shapes = scratch_.shapes;
    shapes.clear();
    collider.CollectShapes(shapes);
    const Fit2D& fit = proxy.fit;

    std::vector<b2CircleShape>& circles = scratch_.circles;
    circles.clear();
    for (const auto& c : shapes.circles) {
        b2CircleShape s;
        s.m_p = fit.Apply(c.center);
        s.m_radius = fit.ScaleRadius(c.radius);
        if (Finite(s.m_p) && std::isfinite(s.m_radius) && s.m_radius >= kMinRadius)
            circles.push_back(s);
    }
    std::vector<b2PolygonShape>& polygons = scratch_.polygons;
    polygons.clear();
    bool refused = false;
    const math::Vec2* corner = shapes.polygonCorners.data();
    for (int size : shapes.polygonSizes) {
        b2Vec2 corners[b2_maxPolygonVertices];
        int n = 0;
        PieceVerdict verdict = PlacePolygon(fit, corner, size, corners, n);
        // Corners of all pieces lie in one flat array, so this advances even when the piece is
        // dropped.
        corner += size;
        refused = refused || verdict == PieceVerdict::Refused;
        if (verdict != PieceVerdict::Usable) continue;
        b2PolygonShape s;
        s.Set(corners, n);
        polygons.push_back(s);
    }
    if (refused) {
        // Box2D would stop the program on such a piece; the collider keeps what it has.
        if (!proxy.warnedUnusable)
            Log::Warning(
                "{}: a piece has corners nearly in line where it is placed; {}",
                collider.Describe(),
                proxy.fixtures.empty() ? "it stays inert" : "it keeps its last good shape");
        // Warns once; the flag is cleared by the next build that succeeds.
        proxy.warnedUnusable = true;
        return false;
    }
    std::vector<b2EdgeShape>& edges = scratch_.edges;
    edges.clear();
    for (const auto& e : shapes.edges) {
        b2Vec2 a = fit.Apply(e.from), b = fit.Apply(e.to);
        if (!Finite(a) || !Finite(b) || b2DistanceSquared(a, b) < kMinEdgeSquared) continue;
        b2EdgeShape s;
        s.SetTwoSided(a, b);
        edges.push_back(s);
    }

    if (circles.empty() && polygons.empty() && edges.empty() && !shapes.empty()) {
        if (!proxy.warnedUnusable) {
            Log::Warning(
                "{}: its shapes are too small or not finite where it is placed; {}",
                collider.Describe(),
                proxy.fixtures.empty() ? "it stays inert" : "it keeps its last good shape");
        }
        proxy.warnedUnusable = true;
        return false;
    }
    proxy.warnedUnusable = false;
    // Past the last early return, so the old fixtures can go.
    DestroyFixtures(proxy);

    b2FixtureDef def;
    // An equal density makes each shape weigh its area; SetBodyMass later scales the inertia to
    // the set mass.
    def.density = 1;
    def.friction = collider.friction();
    def.restitution = collider.bounciness();
    def.isSensor = collider.isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
    b2Body* body = proxy.owner->body;
    auto add = [&](const b2Shape& shape) {
        def.shape = &shape;
        // CreateFixture copies the shape, so the scratch vectors can be reused by the next
        // collider.
        proxy.fixtures.push_back(body->CreateFixture(&def));
    };
    for (const auto& s : circles) add(s);
    for (const auto& s : polygons) add(s);
    for (const auto& s : edges) add(s);
    return true;
}

void World2D::DestroyFixtures(ColliderProxy& proxy) {
    if (!proxy.owner) return;
    for (b2Fixture* f : proxy.fixtures) proxy.owner->body->DestroyFixture(f);
    proxy.fixtures.clear();
}

void World2D::Rebuild(ColliderProxy& proxy) {
    if (!proxy.owner) return;
    BuildFixtures(proxy);
    RefreshMass(*proxy.owner);
}

void World2D::Restart(ColliderProxy& proxy) {
    // Runs before the rebuild, so contacts ended by destroying the old fixtures are looked up
    // under the serial it leaves.
    Renumber(proxy);
    Rebuild(proxy);
}

void World2D::FollowTransform(ColliderProxy& proxy) {
    Fit2D fit = FitOf(proxy);
    // Needs an attached collider. The comparison is with the last fit passed to Rebuild, so slow
    // drift adds up until it exceeds the tolerance.
    if (fit.SameAs(proxy.fit)) return;
    proxy.fit = fit;
    Rebuild(proxy);
}

// ---- the step -------------------------------------------------------------------------------

// A turn alone keeps the set centre of mass where it is in the world (Box2D turns kinematic
// bodies about their origin, whatever their mass data), else the body's origin.
b2Vec2 World2D::PivotedOrigin(const BodyProxy& p) {
    const Rigidbody2D* rb = p.component;
    b2Body* body = p.body;
    if (!rb || !rb->customCenter_) return body->GetPosition();
    b2Vec2 center = ToB2(rb->center_);
    // Picks the origin that leaves the centre in place. From origin (0,0) and angle 0 with centre
    // (1,0), a quarter turn gives (1,0) - (0,1) = (1,-1).
    return body->GetWorldPoint(center) - b2Mul(b2Rot(p.targetAngle), center);
}

void World2D::StartMoves(float dt) {
    for (auto& owned : bodies_) {
        BodyProxy& p = *owned;
        if (!p.movePosition && !p.moveRotation) continue;
        b2Body* body = p.body;
        float angle = body->GetAngle();
        if (!p.moveRotation) p.targetAngle = angle;
        if (!p.movePosition) p.targetPosition = PivotedOrigin(p);
        // The shortest turn: a target a whole turn away is the same placement.
        float turn = std::remainder(p.targetAngle - angle, kTwoPi);
        // Box2D moves bodies by their centre of mass, so the velocity is that of the centre. If
        // the origin stays at (0,0) and a centre at (1,0) makes a quarter turn, it must get to
        // (0,1): with dt = 0.02 that is (-50,50).
        b2Vec2 centerAfter = p.targetPosition + b2Mul(b2Rot(angle + turn), body->GetLocalCenter());
        p.heldVelocity = body->GetLinearVelocity();
        p.heldAngularVelocity = body->GetAngularVelocity();
        body->SetLinearVelocity((1 / dt) * (centerAfter - body->GetWorldCenter()));
        body->SetAngularVelocity(turn / dt);
        // A sleeping body would not be moved by the solver.
        body->SetAwake(true);
    }
}

void World2D::FinishMoves() {
    for (auto& owned : bodies_) {
        BodyProxy& p = *owned;
        if (!p.movePosition && !p.moveRotation) continue;
        // A request lasts for one step. The flags must survive until here, as they mark the bodies
        // whose velocities StartMoves replaced.
        p.movePosition = p.moveRotation = false;
        // Land exactly on the target; the velocity was only the means of getting there.
        p.body->SetTransform(p.targetPosition, p.targetAngle);
        // Brings back the velocity from before the move, so the body does not coast on; what the
        // solver did to it during this step is discarded.
        p.body->SetLinearVelocity(p.heldVelocity);
        p.body->SetAngularVelocity(p.heldAngularVelocity);
    }
}

void World2D::Step(float dt) {
    // Also turns away a dt that is not a number, and keeps StartMoves from dividing by zero.
    if (!(dt > 0)) return;
    Registry::Step([&] {
        StartMoves(dt);
        world_->Step(dt, velocityIterations_, positionIterations_);
        FinishMoves();
    });
}

}  // namespace engine::physics2d
