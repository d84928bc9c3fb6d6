// Contact bookkeeping of the 2D world: Box2D reports contacts beginning and ending during the
// step; pairs of colliders are tracked here and the callbacks go out after the step.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/World2D.h"

namespace engine::physics2d {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

}  // namespace

void World2D::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ColliderProxy* a = ProxyOf(fa);
    ColliderProxy* b = ProxyOf(fb);
    if (!a || !b || a == b) return;
    if (a->serial > b->serial) std::swap(a, b);
    uint64_t key = PairKey(a->serial, b->serial);
    auto [it, inserted] = pairIndex_.try_emplace(key, static_cast<uint32_t>(pairs_.size()));
    if (inserted) {
        ContactPair pair;
        pair.key = key;
        pair.first = a->component;
        pair.second = b->component;
        pair.firstHandle = a->handle;
        pair.secondHandle = b->handle;
        pair.firstSerial = a->serial;
        pair.secondSerial = b->serial;
        pairs_.push_back(pair);
    }
    ContactPair& pair = pairs_[it->second];
    if (pair.touching++ == 0) {
        pair.trigger = fa->IsSensor() || fb->IsSensor();
        // Velocities here are still those from before the solver: the speed of the impact.
        if (!pair.reported)
            pair.enterVelocity =
                b->owner->body->GetLinearVelocity() - a->owner->body->GetLinearVelocity();
    }
    if (!pair.contact) pair.contact = contact;
}

void World2D::EndContact(b2Contact* contact) {
    ColliderProxy* a = ProxyOf(contact->GetFixtureA());
    ColliderProxy* b = ProxyOf(contact->GetFixtureB());
    if (!a || !b) return;
    if (a->serial > b->serial) std::swap(a, b);
    auto it = pairIndex_.find(PairKey(a->serial, b->serial));
    if (it == pairIndex_.end()) return;  // the pair was retired first
    ContactPair& pair = pairs_[it->second];
    if (pair.touching > 0) --pair.touching;
    if (pair.contact == contact) pair.contact = nullptr;
}

namespace {

void Fill(ContactEvent& e, const ContactPair& pair, ContactPhase phase) {
    e.phase = phase;
    e.trigger = pair.trigger;
    e.first = pair.first;
    e.second = pair.second;
    e.firstHandle = pair.firstHandle;
    e.secondHandle = pair.secondHandle;
    e.firstBody = pair.firstBody;
    e.secondBody = pair.secondBody;
}

ContactEvent ExitOf(const ContactPair& pair) {
    ContactEvent e;
    Fill(e, pair, ContactPhase::Exit);
    return e;
}

// The bodies each side belongs to now; kept for exits delivered after a collider has left.
void NoteBodies(ContactPair& pair) {
    pair.firstBody = pair.first->attachedRigidbody();
    pair.secondBody = pair.second->attachedRigidbody();
}

}  // namespace

void World2D::EndPairsOf(uint32_t serial, bool deliverNow) {
    PairLock lock(*this);
    for (size_t i = 0; i < pairs_.size(); ++i) {
        ContactPair& pair = pairs_[i];
        if (pair.ended || (pair.firstSerial != serial && pair.secondSerial != serial)) continue;
        pair.ended = true;
        NoteBodies(pair);
        if (!deliverNow || !pair.reported) continue;
        pair.reported = false;
        ContactEvent exit = ExitOf(pair);
        Deliver(exit);
    }
}

void World2D::RetirePairs() {
    for (size_t i = 0; i < pairs_.size();) {
        ContactPair& pair = pairs_[i];
        if (!pair.ended && !pair.done) {
            ++i;
            continue;
        }
        if (pair.ended && pair.reported) owedExits_.push_back(ExitOf(pair));
        pairIndex_.erase(pair.key);
        if (i + 1 != pairs_.size()) {
            pair = pairs_.back();
            pairIndex_[pair.key] = static_cast<uint32_t>(i);
        }
        pairs_.pop_back();
    }
}

void World2D::DeliverOwedExits(ObjectHandle collider) {
    PairLock lock(*this);
    std::vector<ContactEvent> mine;
    auto keep = std::partition(owedExits_.begin(), owedExits_.end(), [&](const ContactEvent& e) {
        return e.firstHandle != collider && e.secondHandle != collider;
    });
    mine.assign(std::make_move_iterator(keep), std::make_move_iterator(owedExits_.end()));
    owedExits_.erase(keep, owedExits_.end());
    for (const ContactEvent& e : mine) Deliver(e);
}

b2Contact* World2D::FindTouchingContact(const ContactPair& pair) const {
    const ColliderProxy* first = pair.first->proxy_;
    if (!first || !first->owner) return nullptr;
    for (b2Fixture* f : first->fixtures) {
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* other = c->GetFixtureA() == f   ? c->GetFixtureB()
                               : c->GetFixtureB() == f ? c->GetFixtureA()
                                                       : nullptr;
            if (other && ProxyOf(other)->serial == pair.secondSerial) return c;
        }
    }
    return nullptr;
}

bool World2D::TakeSnapshot(ContactPair& pair, ContactSnapshot& out) {
    b2Contact* c = pair.contact;
    if (!c || !c->IsTouching()) c = pair.contact = FindTouchingContact(pair);
    if (!c) return false;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    out.manifold = *c->GetManifold();
    out.xfA = fa->GetBody()->GetTransform();
    out.xfB = fb->GetBody()->GetTransform();
    out.radiusA = fa->GetShape()->m_radius;
    out.radiusB = fb->GetShape()->m_radius;
    out.firstIsFixtureA = ProxyOf(fa)->serial == pair.firstSerial;
    return true;
}

void World2D::CollectEvents() {
    events_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        ContactPair& pair = pairs_[i];
        if (pair.ended || pair.done) continue;
        if (pair.touching == 0) {
            pair.done = true;
            if (!pair.reported) continue;
        }
        NoteBodies(pair);
        ContactEvent& e = events_.emplace_back();
        e.pair = static_cast<uint32_t>(i);
        Fill(e, pair,
             pair.touching == 0 ? ContactPhase::Exit
             : pair.reported    ? ContactPhase::Stay
                                : ContactPhase::Enter);
        e.hasSnapshot = false;
        if (e.phase == ContactPhase::Exit) continue;
        e.relativeVelocity = e.phase == ContactPhase::Enter
                                 ? pair.enterVelocity
                                 : pair.second->proxy_->owner->body->GetLinearVelocity() -
                                       pair.first->proxy_->owner->body->GetLinearVelocity();
        if (!pair.trigger) e.hasSnapshot = TakeSnapshot(pair, e.snapshot);
    }
}

void World2D::Dispatch() {
    PairLock lock(*this);
    // Exits owed by colliders that went between steps come first.
    std::vector<ContactEvent> owed = std::move(owedExits_);
    owedExits_.clear();
    for (const ContactEvent& e : owed) Deliver(e);

    CollectEvents();
    for (size_t i = 0; i < events_.size(); ++i) {
        const ContactEvent& e = events_[i];
        ContactPair& pair = pairs_[e.pair];
        // Handlers run between events and may have ended this pair or delivered its exit.
        switch (e.phase) {
            case ContactPhase::Enter:
                if (pair.ended) continue;
                pair.reported = true;
                break;
            case ContactPhase::Stay:
                if (pair.ended || !pair.reported) continue;
                break;
            case ContactPhase::Exit:
                if (!pair.reported) continue;
                pair.reported = false;
                break;
        }
        Deliver(e);
    }
}

void World2D::Deliver(const ContactEvent& e) {
    if (!Object::IsAlive(e.firstHandle) || !Object::IsAlive(e.secondHandle)) return;
    DeliverSide(e, true);
    DeliverSide(e, false);
}

void World2D::DeliverSide(const ContactEvent& e, bool receiverIsFirst) {
    if (!Object::IsAlive(e.firstHandle) || !Object::IsAlive(e.secondHandle)) return;
    Collider2D* self = receiverIsFirst ? e.first : e.second;
    Collider2D* other = receiverIsFirst ? e.second : e.first;
    Collision2D collision;
    collision.collider_ = other;
    collision.otherCollider_ = self;
    Rigidbody2D* selfBody = receiverIsFirst ? e.firstBody.get() : e.secondBody.get();
    Rigidbody2D* otherBody = receiverIsFirst ? e.secondBody.get() : e.firstBody.get();
    collision.rigidbody_ = otherBody;
    collision.otherRigidbody_ = selfBody;
    b2Vec2 v = receiverIsFirst ? e.relativeVelocity : -e.relativeVelocity;
    collision.relativeVelocity_ = FromB2(v);
    collision.snapshot_ = e.hasSnapshot ? &e.snapshot : nullptr;
    collision.receiverIsFirst_ = receiverIsFirst;

    GameObject* objects[2] = {self->gameObject(), nullptr};
    if (selfBody && selfBody->gameObject() != objects[0]) objects[1] = selfBody->gameObject();
    for (GameObject* object : objects) {
        if (!object) continue;
        ObjectHandle objectHandle = object->Handle();
        for (size_t i = 0; i < object->components().size(); ++i) {
            Component* c = object->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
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
            // A handler may have destroyed either party at once: stop before touching them.
            if (!Object::IsAlive(objectHandle) || !Object::IsAlive(e.firstHandle) ||
                !Object::IsAlive(e.secondHandle))
                return;
        }
    }
}

}  // namespace engine::physics2d
