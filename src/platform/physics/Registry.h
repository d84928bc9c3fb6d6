#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Hierarchy.h"

namespace engine::physics {

/// What a world keeps beside each engine body in 2D and 3D alike; the world's proxy adds the
/// engine's body.
template <class World, class Body, class ColliderProxy>
struct BodyProxyBase {
    using Component = Body;

    World* world = nullptr;
    Body* component = nullptr;  // null: the fixed body of a collider without a rigid body
    Transform* transform = nullptr;
    std::vector<ColliderProxy*> colliders;
    size_t index = 0;  // in the world's list of rigid bodies

    uint64_t seenVersion = 0;  // the transform's version when body and transform last agreed
    int depth = 0;             // ancestors of the transform: parents are written back first
    bool warnedNotFinite = false;
    bool movePosition = false, moveRotation = false;  // a move asked for the next step
};

/// What a world keeps beside each collider in 2D and 3D alike; the world's proxy adds the
/// engine's shapes.
template <class World, class Collider, class BodyProxy>
struct ColliderProxyBase {
    using Component = Collider;

    World* world = nullptr;
    Collider* component = nullptr;
    Transform* transform = nullptr;  // the component's, kept for the per-step version checks
    ObjectHandle handle;
    uint32_t serial = 0;  // the collider as a contact party: a new one when it changes kind
    BodyProxy* owner = nullptr;
    std::unique_ptr<BodyProxy> fixedBody;  // owner when no rigid body holds the collider
    size_t index = 0;                      // in the world's list of colliders
    uint64_t seenVersion = 0;
    bool warnedUnusable = false;
};

/// The bodies and colliders of a physics world, kept alike in 2D and 3D: proxies in lists that
/// know their index, the body each collider belongs to, serial numbers of contact parties, and the
/// step: transforms read, the engine's solve, bodies written back parents first, events delivered.
///
/// `World` derives from it and supplies what needs its engine: `Attach(collider, owner)` and
/// `Detach(collider)` (a null owner: a fixed body of the collider's own), `ReleaseBody(body)`,
/// `ReadPlacement(body, teleport)`, `WriteBack(body)`, `FollowTransform(collider)` for a collider
/// moved on its body, `FillPayload` and `DeliverSide(event, receiverIsFirst, bodiesKnownAlive)`
/// for the callbacks (and, if it likes, `LookAhead(pair, event)`, told of an event shortly
/// before it is delivered), and `LinkOf(component)`, the component's pointer to its proxy. Its body
/// proxies answer `movedInStep()` and `followsTransform()`. Colliders change bodies only through
/// the registry's calls, which tell the ledger so.
template <class World, class BodyProxy, class ColliderProxy, class Ledger>
class Registry {
public:
    using Body = typename BodyProxy::Component;
    using Collider = typename ColliderProxy::Component;

    ColliderProxy* AddCollider(Collider& collider) {
        assert(!solving_ && "a collider is made during a physics step");
        ColliderProxy& proxy = *colliders_.emplace_back(std::make_unique<ColliderProxy>());
        proxy.world = &self();
        proxy.component = &collider;
        proxy.transform = collider.transform();
        proxy.handle = collider.Handle();
        proxy.serial = nextSerial_++;
        proxy.index = colliders_.size() - 1;
        World::LinkOf(collider) = &proxy;
        ledger_.NoteOwnersChanged();
        self().Attach(proxy, FindOwner(collider));
        return &proxy;
    }

    /// Ends the collider's contacts (exits at once when `destroying`, else with the next step).
    void RemoveCollider(ColliderProxy* proxy, bool destroying) {
        assert(!solving_ && "a collider is removed during a physics step");
        ++removals_;
        EndPairsOf(proxy->serial, destroying);
        ledger_.NoteOwnersChanged();
        self().Detach(*proxy);
        World::LinkOf(*proxy->component) = nullptr;
        SwapRemove(colliders_, proxy->index);
    }

    /// Takes the body out; its colliders go to the next body up, or stay fixed in the world.
    void RemoveBody(BodyProxy* proxy, bool reattachColliders) {
        assert(!solving_ && "a rigid body is removed during a physics step");
        ++removals_;
        World::LinkOf(*proxy->component) = nullptr;
        ledger_.NoteOwnersChanged();
        std::vector<ColliderProxy*> colliders = proxy->colliders;
        self().ReleaseBody(*proxy);
        // Colliders left without a body are picked up again before the next step if still in play.
        if (reattachColliders)
            for (ColliderProxy* c : colliders)
                if (StaysInPlay(*c->component)) self().Attach(*c, FindOwner(*c->component));
        SwapRemove(bodies_, proxy->index);
        depthOrderDirty_ = true;
    }

    /// Delivers at once the exits still owed to a collider that is going away.
    void DeliverOwedExits(ObjectHandle collider) {
        ledger_.DeliverOwedExits(collider, [this](const auto& e) { Deliver(e, false); });
    }

    size_t bodyCount() const { return bodies_.size(); }
    size_t pairCount() const { return ledger_.size(); }

protected:
    Registry() = default;
    ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    /// A step: what scripts moved goes into the bodies, `solve` runs the engine, the bodies are
    /// written back and the step's contact events delivered. Until the events the lists are being
    /// walked and the engine may be locked: no body or collider may come or go (debug builds
    /// check), while the handlers of the events may change anything.
    template <class Solve>
    void Step(Solve&& solve) {
        // Stepped again from its own callbacks, the world would walk the events being delivered.
        assert(!solving_ && !ledger_.delivering() &&
               "a physics world is stepped from inside its own step or contact callback");
        solving_ = true;
        SyncFromTransforms();
        solve();
        WriteBackAll();
        solving_ = false;
        Dispatch();
    }
    bool solving() const { return solving_; }

    /// A proxy for a body being made, in the list and linked to its component; it may claim
    /// colliders from other bodies.
    BodyProxy& NewBody(Body& rb) {
        assert(!solving_ && "a rigid body is made during a physics step");
        ledger_.NoteOwnersChanged();
        BodyProxy& proxy = *bodies_.emplace_back(std::make_unique<BodyProxy>());
        proxy.world = &self();
        proxy.component = &rb;
        proxy.transform = rb.transform();
        proxy.index = bodies_.size() - 1;
        depthOrderDirty_ = true;
        World::LinkOf(rb) = &proxy;
        return proxy;
    }

    /// Colliders below a new body that were fixed in the world or held by a body further up:
    /// they are the new body's now.
    std::vector<ColliderProxy*> CollidersToClaim(const BodyProxy& body) const {
        std::vector<ColliderProxy*> out;
        for (Collider* c :
             body.component->gameObject()->template GetComponentsInChildren<Collider>()) {
            ColliderProxy* proxy = World::LinkOf(*c);
            if (proxy && proxy->owner != &body && FindOwner(*c) == &body) out.push_back(proxy);
        }
        return out;
    }

    /// The body the collider belongs to: the nearest simulated one on its object or above.
    BodyProxy* FindOwner(const Collider& collider) const {
        Body* rb = NearestSimulatedBody<Body>(collider);
        return rb ? World::LinkOf(*rb) : nullptr;
    }

    /// A collider that changed kind is a new contact party: its contacts end and begin anew.
    void Renumber(ColliderProxy& proxy) {
        EndPairsOf(proxy.serial, false);
        proxy.serial = nextSerial_++;
    }

    /// Notes the transform's version and depth as a body is placed from it; false, with one
    /// warning, when that placement is not finite and the body stays where it was.
    bool NotePlacement(BodyProxy& p, bool finite) {
        p.seenVersion = p.transform->version();
        int depth = DepthOf(*p.transform);
        if (depth != p.depth) depthOrderDirty_ = true;
        p.depth = depth;
        if (finite) {
            p.warnedNotFinite = false;
            return true;
        }
        if (!p.warnedNotFinite)
            Log::Warning(
                "\"{}\" has a position or rotation that is not a finite number: its {} body stays "
                "where it was",
                p.transform->name(), World::kDimensions);
        p.warnedNotFinite = true;
        return false;
    }

    /// After a write-back the body's transform and its colliders' agree with the body again.
    void NoteWrittenBack(BodyProxy& p) {
        p.seenVersion = p.transform->version();
        for (ColliderProxy* c : p.colliders) c->seenVersion = c->transform->version();
    }

    /// Components that outlive the world must not reach into it.
    void Clear() {
        for (auto& b : bodies_) World::LinkOf(*b->component) = nullptr;
        for (auto& c : colliders_) World::LinkOf(*c->component) = nullptr;
        colliders_.clear();
        bodies_.clear();
    }

    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    Ledger ledger_;
    uint64_t removals_ = 0;  // colliders and bodies taken out so far: handlers check it cheaply

private:
    World& self() { return static_cast<World&>(*this); }

    // Bodies go where scripts moved their transforms; colliders that now belong to another body
    // move to it, and those moved on their body follow.
    void SyncFromTransforms() {
        for (size_t i = 0; i < bodies_.size(); ++i) {
            FetchAhead(bodies_, i);
            BodyProxy& b = *bodies_[i];
            if (b.transform->version() != b.seenVersion) self().ReadPlacement(b, true);
        }
        for (size_t i = 0; i < colliders_.size(); ++i) {
            FetchAhead(colliders_, i);
            ColliderProxy& c = *colliders_[i];
            if (!c.owner) {
                ledger_.NoteOwnersChanged();
                self().Attach(c, FindOwner(*c.component));
                continue;
            }
            uint64_t version = c.transform->version();
            if (version == c.seenVersion) continue;
            c.seenVersion = version;
            BodyProxy* wanted = FindOwner(*c.component);
            if (c.fixedBody ? wanted != nullptr : wanted != c.owner) {
                ledger_.NoteOwnersChanged();
                self().Detach(c);
                self().Attach(c, wanted);
                continue;
            }
            if (c.fixedBody) self().ReadPlacement(*c.fixedBody, true);
            self().FollowTransform(c);
        }
    }

    // Proxies and their transforms lie apart in memory: walks over them start fetching a few
    // items ahead, the proxy first, its transform once the proxy is in.
    template <class Proxy>
    static void FetchAhead(const std::vector<std::unique_ptr<Proxy>>& list, size_t i) {
        constexpr size_t kAhead = 4;
        if (i + 2 * kAhead < list.size()) __builtin_prefetch(list[i + 2 * kAhead].get());
        if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead]->transform);
    }

    // A write-back also notes the body's colliders: they are fetched in one more stage.
    void FetchBodyAhead(size_t i) const {
        constexpr size_t kAhead = 4;
        const size_t n = bodies_.size();
        if (i + 3 * kAhead < n) __builtin_prefetch(bodies_[i + 3 * kAhead].get());
        if (i + 2 * kAhead < n) {
            const BodyProxy& p = *bodies_[i + 2 * kAhead];
            __builtin_prefetch(p.transform);
            __builtin_prefetch(p.colliders.data());
        }
        if (i + kAhead < n) {
            const BodyProxy& p = *bodies_[i + kAhead];
            if (!p.colliders.empty()) __builtin_prefetch(p.colliders.front());
        }
    }

    // Bodies the step moved, parents first so that children land where they are, and those a
    // parent's write-back carried away unless they follow their transforms.
    void WriteBackAll() {
        if (depthOrderDirty_) {
            depthOrderDirty_ = false;
            SortByDepth(bodies_);
        }
        for (size_t i = 0; i < bodies_.size(); ++i) {
            FetchBodyAhead(i);
            BodyProxy& p = *bodies_[i];
            bool carried = p.transform->version() != p.seenVersion;
            if (p.movedInStep() || (carried && !p.followsTransform())) self().WriteBack(p);
        }
    }

    void Dispatch() {
        // The colliders of pairs still in the ledger are alive until something is taken out; only
        // exits owed by retired pairs, or events after a removal, need their parties looked up.
        const uint64_t removalsBefore = removals_;
        ledger_.Dispatch([this](auto& pair, auto& e) { self().FillPayload(pair, e); },
                         [this, removalsBefore](const auto& e) {
                             bool alive = e.pair != Ledger::kNoPair && removals_ == removalsBefore;
                             Deliver(e, alive);
                         },
                         [this](const auto& pair, const auto& e) {
                             if constexpr (requires { self().LookAhead(pair, e); })
                                 self().LookAhead(pair, e);
                         });
    }

    void EndPairsOf(uint32_t serial, bool deliverNow) {
        ledger_.EndPairsOf(serial, deliverNow, [this](const auto& e) { Deliver(e, false); });
    }

    // Known alive, the event's bodies need no look-up either: nothing has been taken out since
    // the pair noted them.
    void Deliver(const typename Ledger::Event& e, bool partiesKnownAlive) {
        if (!partiesKnownAlive &&
            (!Object::IsAlive(e.firstHandle) || !Object::IsAlive(e.secondHandle)))
            return;
        const uint64_t removalsBefore = removals_;
        if (self().DeliverSide(e, true, partiesKnownAlive))
            self().DeliverSide(e, false, partiesKnownAlive && removals_ == removalsBefore);
    }

    uint32_t nextSerial_ = 1;
    bool depthOrderDirty_ = false;
    bool solving_ = false;
};

}  // namespace engine::physics
