// Contacts of the 2D world: Box2D reports contacts beginning and ending during the step; the
// ledger turns them into per-pair enter, stay and exit callbacks delivered after the step.
#include "platform/core/GameObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/World2D.h"

namespace engine::physics2d {

using physics::ContactPhase;

namespace {

Component::ContactHook HookOf(const Ledger::Event& e) {
    switch (e.phase) {
        case ContactPhase::Enter:
            return e.trigger ? Component::kTriggerEnter2D : Component::kCollisionEnter2D;
        case ContactPhase::Stay:
            return e.trigger ? Component::kTriggerStay2D : Component::kCollisionStay2D;
        case ContactPhase::Exit:
            // Exit leaves the switch and shares the return below, so every path returns a hook.
            break;
    }
    return e.trigger ? Component::kTriggerExit2D : Component::kCollisionExit2D;
}

}  // namespace

void PairContacts::Keep(b2Contact* c, bool firstOwnsFixtureA) {
    contact = c;
    firstIsFixtureA = firstOwnsFixtureA;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    bodyA = fa->GetBody();
    bodyB = fb->GetBody();
    // For a circle this is its radius, for polygons and edges the thin skin Box2D keeps around
    // them.
    radiusA = fa->GetShape()->m_radius;
    radiusB = fb->GetShape()->m_radius;
}

void World2D::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ColliderProxy* a = ProxyOf(fa);
    ColliderProxy* b = ProxyOf(fb);
    // Fixtures without a proxy, and two pieces of the same collider, make no pair.
    if (!a || !b || a == b) return;
    Ledger::Pair& pair = ledger_.Touch(a->serial, a->component, b->serial, b->component);
    // The collider with the lower serial is the pair's first, whichever fixture Box2D calls A. If
    // A has serial 7 and B has serial 3, B's collider is first and this is false.
    const bool firstIsFixtureA = a->serial < b->serial;
    pair.extra.firstProxy = firstIsFixtureA ? a : b;
    pair.extra.secondProxy = firstIsFixtureA ? b : a;
    // Counts touching fixture contacts, not colliders: a collider touching with two pieces brings
    // the count to 2, and only the first of them sets the pair's kind and velocity.
    if (pair.touching++ == 0) {
        pair.trigger = fa->IsSensor() || fb->IsSensor();
        // Velocities here are still those from before the solver: the speed of the impact.
        if (!pair.reported) {
            // After the swap `a` is the pair's first, which gives the difference below its sign: a
            // first moving at (3,0) into a resting second yields (-3,0).
            if (!firstIsFixtureA) std::swap(a, b);
            pair.extra.enterVelocity =
                b->owner->body->GetLinearVelocity() - a->owner->body->GetLinearVelocity();
        }
    }
    // One contact is kept for the pair; a later one is taken only when that one has ended.
    if (!pair.extra.contact) pair.extra.Keep(contact, firstIsFixtureA);
}

void World2D::EndContact(b2Contact* contact) {
    ColliderProxy* a = ProxyOf(contact->GetFixtureA());
    ColliderProxy* b = ProxyOf(contact->GetFixtureB());
    if (!a || !b) return;
    Ledger::Pair* pair = ledger_.Find(a->serial, b->serial);
    if (!pair) return;  // the pair was retired first
    // Box2D also calls this when a fixture with touching contacts is destroyed, not just during a
    // step. The count is kept from going below zero.
    if (pair->touching > 0) --pair->touching;
    // The pointer must not outlive the contact. If other pieces still touch, FindTouchingContact
    // picks a new one when a snapshot is needed.
    if (pair->extra.contact == contact) pair->extra.contact = nullptr;
}

b2Contact* World2D::FindTouchingContact(Ledger::Pair& pair) const {
    // Cleared first, so a search that finds nothing leaves no old contact behind.
    pair.extra.contact = nullptr;
    const ColliderProxy* first = pair.first->proxy_;
    if (!first || !first->owner) return nullptr;
    for (b2Fixture* f : first->fixtures) {
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            // The list belongs to the whole body, so it also holds contacts of its other fixtures;
            // those give null and are skipped.
            b2Fixture* other = c->GetFixtureA() == f   ? c->GetFixtureB()
                               : c->GetFixtureB() == f ? c->GetFixtureA()
                                                       : nullptr;
            // Compares serials, since the pair identifies its colliders by them.
            if (!other || ProxyOf(other)->serial != pair.secondSerial) continue;
            pair.extra.Keep(c, c->GetFixtureA() == f);
            return c;
        }
    }
    return nullptr;
}

bool World2D::TakeSnapshot(Ledger::Pair& pair, ContactSnapshot& out) {
    b2Contact* c = pair.extra.contact;
    if (!c || !c->IsTouching()) c = FindTouchingContact(pair);
    if (!c) return false;
    const PairContacts& kept = pair.extra;
    // Copied by value, because handlers may destroy the contact. The manifold's points are in
    // local coordinates, so the transforms and radii of the same moment are needed to place them
    // in the world.
    out.manifold = *c->GetManifold();
    out.xfA = kept.bodyA->GetTransform();
    out.xfB = kept.bodyB->GetTransform();
    out.radiusA = kept.radiusA;
    out.radiusB = kept.radiusB;
    out.firstIsFixtureA = kept.firstIsFixtureA;
    return true;
}

void World2D::FillPayload(Ledger::Pair& pair, Ledger::Event& e) {
    ContactPayload& p = e.payload;
    // Box2D computes no manifold for sensors, so trigger pairs go without a snapshot.
    if (!pair.trigger) p.hasSnapshot = TakeSnapshot(pair, p.snapshot);
    if (e.phase == ContactPhase::Enter) {
        // By now the solver has changed the velocities, so an enter reports the one BeginContact
        // noted before the impact was resolved.
        p.relativeVelocity = pair.extra.enterVelocity;
        return;
    }
    // The bodies of the snapshot's contact are the colliders' own: no need to walk to them.
    const b2Body* first;
    const b2Body* second;
    if (p.hasSnapshot) {
        first = pair.extra.firstIsFixtureA ? pair.extra.bodyA : pair.extra.bodyB;
        second = pair.extra.firstIsFixtureA ? pair.extra.bodyB : pair.extra.bodyA;
    } else {
        // Reached for triggers and for pairs no longer touching; both colliders must still have a
        // proxy with an owner.
        first = pair.first->proxy_->owner->body;
        second = pair.second->proxy_->owner->body;
    }
    p.relativeVelocity = second->GetLinearVelocity() - first->GetLinearVelocity();
}

void World2D::LookAhead(const Ledger::Pair& pair, const Ledger::Event& e) const {
    // Its delivery reads the colliders' receivers, and handlers most often the other collider.
    __builtin_prefetch(&pair.extra.firstProxy->receivers);
    // Prefetches are hints to the processor and change no result.
    __builtin_prefetch(&pair.extra.secondProxy->receivers);
    __builtin_prefetch(e.first);
    __builtin_prefetch(e.second);
}

bool World2D::DeliverSide(const Ledger::Event& e, bool receiverIsFirst, bool bodiesKnownAlive) {
    Collider2D* self = receiverIsFirst ? e.first : e.second;
    Collider2D* other = receiverIsFirst ? e.second : e.first;
    const Ledger::NotedBody& selfBody = receiverIsFirst ? e.firstBody : e.secondBody;
    const Ledger::NotedBody& otherBody = receiverIsFirst ? e.secondBody : e.firstBody;
    Collision2D collision;
    // Seen from the receiver: collider_ is what it met, otherCollider_ is its own.
    collision.collider_ = other;
    collision.otherCollider_ = self;
    // known() is used only while nothing has been taken out since the bodies were noted; otherwise
    // get() is asked.
    collision.rigidbody_ = bodiesKnownAlive ? otherBody.known() : otherBody.get();
    collision.otherRigidbody_ = bodiesKnownAlive ? selfBody.known() : selfBody.get();
    // The payload holds second minus first, so the sign flips for the second collider. Each side
    // thus gets the other's velocity minus its own.
    b2Vec2 v = receiverIsFirst ? e.payload.relativeVelocity : -e.payload.relativeVelocity;
    collision.relativeVelocity_ = FromB2(v);
    // Points into the event's payload, so it is valid only as long as the event is.
    collision.snapshot_ = e.payload.hasSnapshot ? &e.payload.snapshot : nullptr;
    collision.receiverIsFirst_ = receiverIsFirst;

    auto call = [&](Component* c) {
        if (e.trigger) {
            switch (e.phase) {
                case ContactPhase::Enter:
                    c->OnTriggerEnter2D(other);
                    break;
                case ContactPhase::Stay:
                    c->OnTriggerStay2D(other);
                    break;
                case ContactPhase::Exit:
                    c->OnTriggerExit2D(other);
                    break;
            }
        } else {
            switch (e.phase) {
                case ContactPhase::Enter:
                    c->OnCollisionEnter2D(collision);
                    break;
                case ContactPhase::Stay:
                    c->OnCollisionStay2D(collision);
                    break;
                case ContactPhase::Exit:
                    c->OnCollisionExit2D(collision);
                    break;
            }
        }
    };
    // Reads both bodies again through get(), as a handler that has run may have destroyed one of
    // them.
    auto refresh = [&] {
        collision.rigidbody_ = otherBody.get();
        collision.otherRigidbody_ = selfBody.get();
    };
    // The receiver's own body, whose object may hold handlers besides those on the collider's
    // object.
    Rigidbody2D* body = collision.otherRigidbody_;
    if (bodiesKnownAlive) {
        // The pair and its colliders' proxies are there: the receivers kept by the proxy serve.
        const PairContacts& kept = ledger_.pairs()[e.pair].extra;
        // Only this branch goes through the pair and its proxies; the one below starts from the
        // collider's object, since either may be gone by then.
        ColliderProxy* proxy = receiverIsFirst ? kept.firstProxy : kept.secondProxy;
        return proxy->receivers.Notify(*self, body, HookOf(e), removals_, e.firstHandle,
                                       e.secondHandle, call, refresh);
    }
    return physics::NotifyReceivers(self->gameObject(), body ? body->gameObject() : nullptr,
                                    HookOf(e), removals_, e.firstHandle, e.secondHandle, call,
                                    refresh);
}

}  // namespace engine::physics2d
