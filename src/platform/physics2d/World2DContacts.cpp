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
            break;
    }
    return e.trigger ? Component::kTriggerExit2D : Component::kCollisionExit2D;
}

}  // namespace

void World2D::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ColliderProxy* a = ProxyOf(fa);
    ColliderProxy* b = ProxyOf(fb);
    if (!a || !b || a == b) return;
    Ledger::Pair& pair = ledger_.Touch(a->serial, a->component, b->serial, b->component);
    const bool firstIsFixtureA = a->serial < b->serial;
    if (pair.touching++ == 0) {
        pair.trigger = fa->IsSensor() || fb->IsSensor();
        // Velocities here are still those from before the solver: the speed of the impact.
        if (!pair.reported) {
            if (!firstIsFixtureA) std::swap(a, b);
            pair.extra.enterVelocity =
                b->owner->body->GetLinearVelocity() - a->owner->body->GetLinearVelocity();
        }
    }
    if (!pair.extra.contact) {
        pair.extra.contact = contact;
        pair.extra.firstIsFixtureA = firstIsFixtureA;
    }
}

void World2D::EndContact(b2Contact* contact) {
    ColliderProxy* a = ProxyOf(contact->GetFixtureA());
    ColliderProxy* b = ProxyOf(contact->GetFixtureB());
    if (!a || !b) return;
    Ledger::Pair* pair = ledger_.Find(a->serial, b->serial);
    if (!pair) return;  // the pair was retired first
    if (pair->touching > 0) --pair->touching;
    if (pair->extra.contact == contact) pair->extra.contact = nullptr;
}

b2Contact* World2D::FindTouchingContact(Ledger::Pair& pair) const {
    pair.extra.contact = nullptr;
    const ColliderProxy* first = pair.first->proxy_;
    if (!first || !first->owner) return nullptr;
    for (b2Fixture* f : first->fixtures) {
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* other = c->GetFixtureA() == f   ? c->GetFixtureB()
                               : c->GetFixtureB() == f ? c->GetFixtureA()
                                                       : nullptr;
            if (!other || ProxyOf(other)->serial != pair.secondSerial) continue;
            pair.extra.contact = c;
            pair.extra.firstIsFixtureA = c->GetFixtureA() == f;
            return c;
        }
    }
    return nullptr;
}

bool World2D::TakeSnapshot(Ledger::Pair& pair, ContactSnapshot& out) {
    b2Contact* c = pair.extra.contact;
    if (!c || !c->IsTouching()) c = FindTouchingContact(pair);
    if (!c) return false;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    out.manifold = *c->GetManifold();
    out.xfA = fa->GetBody()->GetTransform();
    out.xfB = fb->GetBody()->GetTransform();
    out.radiusA = fa->GetShape()->m_radius;
    out.radiusB = fb->GetShape()->m_radius;
    out.firstIsFixtureA = pair.extra.firstIsFixtureA;
    return true;
}

void World2D::FillPayload(Ledger::Pair& pair, Ledger::Event& e) {
    ContactPayload& p = e.payload;
    if (!pair.trigger) p.hasSnapshot = TakeSnapshot(pair, p.snapshot);
    if (e.phase == ContactPhase::Enter) {
        p.relativeVelocity = pair.extra.enterVelocity;
        return;
    }
    // The bodies of the snapshot's contact are the colliders' own: no need to walk to them.
    const b2Body* first;
    const b2Body* second;
    if (p.hasSnapshot) {
        const b2Body* a = pair.extra.contact->GetFixtureA()->GetBody();
        const b2Body* b = pair.extra.contact->GetFixtureB()->GetBody();
        first = pair.extra.firstIsFixtureA ? a : b;
        second = pair.extra.firstIsFixtureA ? b : a;
    } else {
        first = pair.first->proxy_->owner->body;
        second = pair.second->proxy_->owner->body;
    }
    p.relativeVelocity = second->GetLinearVelocity() - first->GetLinearVelocity();
}

bool World2D::DeliverSide(const Ledger::Event& e, bool receiverIsFirst, bool bodiesKnownAlive) {
    Collider2D* self = receiverIsFirst ? e.first : e.second;
    Collider2D* other = receiverIsFirst ? e.second : e.first;
    const Ledger::NotedBody& selfBody = receiverIsFirst ? e.firstBody : e.secondBody;
    const Ledger::NotedBody& otherBody = receiverIsFirst ? e.secondBody : e.firstBody;
    Collision2D collision;
    collision.collider_ = other;
    collision.otherCollider_ = self;
    collision.rigidbody_ = bodiesKnownAlive ? otherBody.known() : otherBody.get();
    collision.otherRigidbody_ = bodiesKnownAlive ? selfBody.known() : selfBody.get();
    b2Vec2 v = receiverIsFirst ? e.payload.relativeVelocity : -e.payload.relativeVelocity;
    collision.relativeVelocity_ = FromB2(v);
    collision.snapshot_ = e.payload.hasSnapshot ? &e.payload.snapshot : nullptr;
    collision.receiverIsFirst_ = receiverIsFirst;

    Rigidbody2D* body = collision.otherRigidbody_;
    return physics::NotifyReceivers(
        self->gameObject(), body ? body->gameObject() : nullptr, HookOf(e), removals_,
        e.firstHandle, e.secondHandle,
        [&](Component* c) {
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
        },
        [&] {
            collision.rigidbody_ = otherBody.get();
            collision.otherRigidbody_ = selfBody.get();
        });
}

}  // namespace engine::physics2d
