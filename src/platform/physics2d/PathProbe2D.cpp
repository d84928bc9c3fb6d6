/*
 * Foresees a body's path by stepping a copy of it in a private Box2D world. Start empties that
 * world, mirrors the enabled static and kinematic bodies of the running one and adds the copy.
 * Step advances it and compares the colliders touched now with those of the step before, to tell a
 * new touch from a lasting one. Mirrored fixtures carry the user data of their originals, so
 * touches name colliders of the running world. While there is no copy, before a successful Start
 * or after a failed one, stepping and the setters do nothing.
 */
#include "platform/physics2d/PathProbe2D.h"

#include <algorithm>

#include "platform/physics/PhysicsSettings.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/World2D.h"

namespace engine {

using physics2d::BodyProxy;
using physics2d::ColliderProxy;
using physics2d::FromB2;
using physics2d::kDegToRad;
using physics2d::ToB2;

namespace {

// What a touched fixture of the mirror stands for in the running world.
ColliderProxy* ColliderOf(b2Fixture* fixture) {
    // This is the running world's own proxy, not a copy of it, so it may be followed only while
    // that proxy lives.
    return reinterpret_cast<ColliderProxy*>(fixture->GetUserData().pointer);
}

const BodyProxy* BodyOf(b2Body* body) {
    return reinterpret_cast<const BodyProxy*>(body->GetUserData().pointer);
}

void CopyFixtures(b2Body& from, b2Body& to) {
    for (b2Fixture* f = from.GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef def;
        def.shape = f->GetShape();  // cloned by Box2D into the mirror's own memory
        def.friction = f->GetFriction();
        def.restitution = f->GetRestitution();
        def.restitutionThreshold = f->GetRestitutionThreshold();
        def.density = f->GetDensity();
        def.isSensor = f->IsSensor();
        def.filter = f->GetFilterData();
        // The link back to the running world's collider: Step reports touches through it and Drop
        // finds fixtures by it.
        def.userData = f->GetUserData();
        to.CreateFixture(&def);
    }
}

}  // namespace

struct PathProbe2D::Scratch {
    // The mirror is kept from call to call: Box2D reuses its freed blocks, so mirroring again
    // allocates nothing once the world has been as large before.
    b2World world{b2Vec2(0, 0)};
    // Null means that no flight is under way; Step, the getters and the setters test it first.
    b2Body* copy = nullptr;
    int velocityIterations = 8;
    int positionIterations = 3;
    int fixtures = 0;
    std::vector<Touch> touches;
    std::vector<const ColliderProxy*> touching, touchedBefore;

    void Clear() {
        b2Body* body = world.GetBodyList();
        while (body) {
            // Read before DestroyBody, which frees the body together with its link to the next
            // one.
            b2Body* next = body->GetNext();
            world.DestroyBody(body);
            body = next;
        }
        copy = nullptr;
        fixtures = 0;
        touches.clear();
        touching.clear();
        // Forgetting the earlier touches makes whatever the copy touches in the first step of a
        // new flight count as a beginning.
        touchedBefore.clear();
    }

    void Mirror(b2Body& body) {
        b2BodyDef def;
        def.type = body.GetType();
        def.position = body.GetPosition();
        def.angle = body.GetAngle();
        // With its velocities copied, a kinematic body goes on moving in the mirror as the probe
        // steps.
        def.linearVelocity = body.GetLinearVelocity();
        def.angularVelocity = body.GetAngularVelocity();
        b2Body* mirror = world.CreateBody(&def);
        CopyFixtures(body, *mirror);
        // Counted here and not in CopyFixtures, so that the copy's own fixtures stay out of the
        // total.
        for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    }

    void PlaceCopy(b2Body& original, const Rigidbody2D& source) {
        b2BodyDef def;
        // Dynamic whatever the original's type, so that gravity, impulses and contacts act on the
        // copy.
        def.type = b2_dynamicBody;
        def.position = ToB2(source.position());
        // Box2D takes radians: a rotation of 90 degrees becomes about 1.571.
        def.angle = source.rotation() * kDegToRad;
        def.linearVelocity = original.GetLinearVelocity();
        def.angularVelocity = original.GetAngularVelocity();
        def.gravityScale = original.GetGravityScale();
        def.linearDamping = original.GetLinearDamping();
        def.angularDamping = original.GetAngularDamping();
        def.fixedRotation = original.IsFixedRotation();
        def.bullet = original.IsBullet();
        copy = world.CreateBody(&def);
        CopyFixtures(original, *copy);
        // Must follow CopyFixtures: Box2D recomputes the mass from density as fixtures are added,
        // which would overwrite a mass set earlier.
        physics2d::World2D::SetBodyMass(*copy, source);
    }
};

PathProbe2D::PathProbe2D() : scratch_(std::make_unique<Scratch>()) {}

PathProbe2D::~PathProbe2D() = default;

bool PathProbe2D::Start(const Rigidbody2D& source) {
    Scratch& s = *scratch_;
    // Cleared before the checks, so a Start that fails leaves no copy from an earlier flight
    // behind.
    s.Clear();
    Physics2DWorld* running = Physics2DWorld::Current();
    if (!running || !source.isSimulated()) return false;
    b2World& world = running->impl().world();
    s.world.SetGravity(world.GetGravity());
    // A setting of 0 or less still gives the solver one iteration.
    s.velocityIterations = std::max(1, running->settings().velocityIterations);
    s.positionIterations = std::max(1, running->settings().positionIterations);
    b2Body* original = nullptr;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const BodyProxy* proxy = BodyOf(body);
        // The source is left out of the mirror even when it is kinematic or static; otherwise the
        // copy would start inside its own double.
        if (proxy && proxy->component == &source) {
            original = body;
            continue;
        }
        // Moving bodies go their own ways meanwhile; only what holds still or moves on its
        // own set velocity is foreseeable.
        if (body->GetType() != b2_dynamicBody && body->IsEnabled()) s.Mirror(*body);
    }
    if (!original) return false;
    s.PlaceCopy(*original, source);
    return true;
}

void PathProbe2D::Step(float dt) {
    Scratch& s = *scratch_;
    s.touches.clear();
    // `!(dt > 0)` also turns away NaN. Such a call reports no touches but keeps `touching`, so the
    // next real step still compares with the last real one.
    if (!s.copy || !(dt > 0)) return;
    s.world.Step(dt, s.velocityIterations, s.positionIterations);
    // The last step's list becomes the one to compare with, and the older list's buffer is reused.
    std::swap(s.touching, s.touchedBefore);
    s.touching.clear();
    for (b2ContactEdge* edge = s.copy->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        // Box2D keeps a contact as soon as the bounding boxes overlap, so its presence in the list
        // does not yet mean a touch.
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        b2Fixture* other = contact->GetFixtureA()->GetBody() == s.copy ? contact->GetFixtureB()
                                                                       : contact->GetFixtureA();
        const ColliderProxy* collider = ColliderOf(other);
        if (!collider || !collider->component) continue;
        // A collider of several fixtures is one touch.
        if (std::find(s.touching.begin(), s.touching.end(), collider) != s.touching.end()) continue;
        s.touching.push_back(collider);
        // Touched in steps 1 and 2, clear in step 3, touched again in step 4: reported as begin,
        // stay, nothing, begin.
        bool before = std::find(s.touchedBefore.begin(), s.touchedBefore.end(), collider) !=
                      s.touchedBefore.end();
        Touch touch;
        touch.collider = collider->component;
        touch.body = collider->owner ? collider->owner->component : nullptr;
        if (other->IsSensor())
            touch.kind = before ? Touch::Kind::TriggerStay : Touch::Kind::TriggerEnter;
        else
            touch.kind = before ? Touch::Kind::ContactStay : Touch::Kind::ContactBegin;
        s.touches.push_back(touch);
    }
}

const std::vector<PathProbe2D::Touch>& PathProbe2D::touches() const {
    return scratch_->touches;
}

math::Vec2 PathProbe2D::position() const {
    const b2Body* copy = scratch_->copy;
    return copy ? FromB2(copy->GetPosition()) : math::Vec2{};
}

math::Vec2 PathProbe2D::velocity() const {
    const b2Body* copy = scratch_->copy;
    return copy ? FromB2(copy->GetLinearVelocity()) : math::Vec2{};
}

void PathProbe2D::SetVelocity(math::Vec2 velocity) {
    if (b2Body* copy = scratch_->copy) copy->SetLinearVelocity(ToB2(velocity));
}

void PathProbe2D::SetPosition(math::Vec2 position) {
    if (b2Body* copy = scratch_->copy) {
        copy->SetTransform(ToB2(position), copy->GetAngle());
        // SetTransform does not wake a sleeping body, and one left asleep would not move on from
        // its new place.
        copy->SetAwake(true);
    }
}

void PathProbe2D::SetAngularVelocity(float degreesPerSecond) {
    if (b2Body* copy = scratch_->copy) copy->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void PathProbe2D::AddImpulse(math::Vec2 impulse) {
    // Applied at the centre of mass, the impulse adds no spin; `true` wakes the copy if it sleeps.
    if (b2Body* copy = scratch_->copy) copy->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void PathProbe2D::Drop(const Collider2D& collider) {
    Scratch& s = *scratch_;
    for (b2Body* body = s.world.GetBodyList(); body; body = body->GetNext()) {
        // The copy's fixtures carry the source's user data, so without this skip, dropping one of
        // the source's own colliders would strip the copy.
        if (body == s.copy) continue;
        b2Fixture* f = body->GetFixtureList();
        while (f) {
            // Taken before DestroyFixture frees `f`; the walk goes on after a match because one
            // collider may have several fixtures.
            b2Fixture* next = f->GetNext();
            const ColliderProxy* mirrored = ColliderOf(f);
            if (mirrored && mirrored->component == &collider) {
                body->DestroyFixture(f);
                --s.fixtures;
            }
            f = next;
        }
    }
}

int PathProbe2D::mirroredFixtureCount() const {
    return scratch_->fixtures;
}

}  // namespace engine
