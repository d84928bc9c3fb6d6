// Contacts of the 3D world: after each step the touching points of Bullet's manifolds are sorted
// into collider pairs (a compound's child index tells the collider), and the ledger turns them
// into enter, stay and exit callbacks.
#include "platform/core/GameObject.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/World3D.h"

namespace engine::physics3d {

using physics::ContactPhase;

namespace {

// Points further apart than this are near, not touching.
constexpr float kContactOffset = 0.01f;

// The child index picks the collider when it lies in range. A body with a single child takes that
// child whatever the index says, since its shape may be the collider's own and not a compound.
// With one child, index -1 gives children[0]; with three it gives null, and CollectContacts skips
// the point.
ColliderProxy* ChildCollider(const btCollisionObject* object, int childIndex) {
    const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
    if (!body) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->children.size())
        return body->children[childIndex];
    return body->children.size() == 1 ? body->children[0] : nullptr;
}

Component::ContactHook HookOf(ContactPhase phase) {
    switch (phase) {
        case ContactPhase::Enter:
            return Component::kCollisionEnter;
        case ContactPhase::Stay:
            return Component::kCollisionStay;
        case ContactPhase::Exit:
            break;
    }
    return Component::kCollisionExit;
}

}  // namespace

// Each pair's count and points are cleared first and filled again from the manifolds, so a pair
// that no point reaches this time ends with touching 0 and no impulse.
void World3D::CollectContacts() {
    for (Ledger::Pair& pair : ledger_.pairs()) {
        pair.touching = 0;
        pair.extra = PairPoints{};
    }
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A manifold may hold points whose surfaces are still apart: a positive distance is a
            // gap, a negative one an overlap. A gap of 0.005 counts as touching, one of 0.02 does
            // not.
            if (pt.getDistance() > kContactOffset) continue;
            ColliderProxy* a = ChildCollider(m->getBody0(), pt.m_index0);
            ColliderProxy* b = ChildCollider(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            Ledger::Pair& pair = ledger_.Touch(a->serial, a->component, b->serial, b->component);
            ++pair.touching;
            PairPoints& points = pair.extra;
            // Bullet's normal points from body 1 to body 0; ours towards the pair's first collider.
            btVector3 normal =
                pair.firstSerial == a->serial ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            // Summed before the check for room, so the impulse covers every touching point though
            // only four are kept: six points give touching 6, count 4 and the impulse of all six.
            // Friction is not in it, as this is the impulse along the normal.
            points.impulse += normal * pt.getAppliedImpulse();
            if (points.count == static_cast<int>(points.points.size())) continue;
            points.points[points.count++] = {
                (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, normal,
                pt.getDistance()};
        }
    }
}

// Both colliders must still exist here, as their proxies are read through them. A collider without
// a proxy or owner counts as standing still. The velocity is that of the body's centre of mass, so
// spin adds nothing: first at 2 along x and second at -1 give -3.
void World3D::FillPayload(Ledger::Pair& pair, Ledger::Event& e) {
    e.payload.points = pair.extra;
    auto velocity = [](const Collider* c) {
        const ColliderProxy* p = c->proxy_;
        return p && p->owner ? p->owner->body->getLinearVelocity() : btVector3(0, 0, 0);
    };
    e.payload.relativeVelocity = velocity(pair.second) - velocity(pair.first);
}

bool World3D::DeliverSide(const Ledger::Event& e, bool receiverIsFirst, bool bodiesKnownAlive) {
    Collider* self = receiverIsFirst ? e.first : e.second;
    Collider* other = receiverIsFirst ? e.second : e.first;
    const Ledger::NotedBody& selfBody = receiverIsFirst ? e.firstBody : e.secondBody;
    const Ledger::NotedBody& otherBody = receiverIsFirst ? e.secondBody : e.firstBody;
    // The payload is stored as the first collider sees it, so the second gets the vectors negated:
    // a normal of (0, 1, 0) becomes (0, -1, 0). Positions and separations are the same from both
    // sides.
    float towardsReceiver = receiverIsFirst ? 1.f : -1.f;
    Collision collision;
    collision.collider_ = other;
    collision.thisCollider_ = self;
    collision.rigidbody_ = bodiesKnownAlive ? otherBody.known() : otherBody.get();
    collision.relativeVelocity_ = FromBt(e.payload.relativeVelocity * towardsReceiver);
    collision.impulse_ = FromBt(e.payload.points.impulse * towardsReceiver);
    collision.contactCount_ = e.payload.points.count;
    for (int i = 0; i < e.payload.points.count; ++i) {
        const PairPoints::Point& p = e.payload.points.points[i];
        collision.contacts_[i] = {FromBt(p.position), FromBt(p.normal * towardsReceiver),
                                  p.separation};
    }

    Rigidbody* body = bodiesKnownAlive ? selfBody.known() : selfBody.get();
    // The collision is captured by reference, so when the last callback looks the other body up
    // again, handlers called after it see the fresh result and not a pointer to a body that an
    // earlier handler destroyed.
    return physics::NotifyReceivers(
        self->gameObject(), body ? body->gameObject() : nullptr, HookOf(e.phase), removals_,
        e.firstHandle, e.secondHandle,
        [&](Component* c) {
            switch (e.phase) {
                case ContactPhase::Enter:
                    c->OnCollisionEnter(collision);
                    break;
                case ContactPhase::Stay:
                    c->OnCollisionStay(collision);
                    break;
                case ContactPhase::Exit:
                    c->OnCollisionExit(collision);
                    break;
            }
        },
        [&] { collision.rigidbody_ = otherBody.get(); });
}

}  // namespace engine::physics3d
