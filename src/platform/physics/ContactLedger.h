#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine::physics {

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

/// Pair numbers by 64-bit key, in one flat table (open addressing, linear probing): pairs made and
/// retired step after step reuse its slots instead of allocating a node each.
class PairIndex {
public:
    /// The number kept for `key`, or null.
    uint32_t* Find(uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            if (!slots_[i].used) return nullptr;
            if (slots_[i].key == key) return &slots_[i].value;
        }
    }
    /// Keeps `value` for `key` unless it has one; the number kept, and whether it was added. The
    /// pointer holds until the next addition.
    std::pair<uint32_t*, bool> TryEmplace(uint64_t key, uint32_t value) {
        if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
        size_t i = Home(key);
        for (; slots_[i].used; i = Next(i))
            if (slots_[i].key == key) return {&slots_[i].value, false};
        slots_[i] = {key, value, true};
        ++count_;
        return {&slots_[i].value, true};
    }
    /// Forgets `key`; those after it in its run move back, so every key stays reachable.
    void Erase(uint64_t key) {
        if (slots_.empty()) return;
        size_t hole = Home(key);
        for (;; hole = Next(hole)) {
            if (!slots_[hole].used) return;
            if (slots_[hole].key == key) break;
        }
        for (size_t j = Next(hole); slots_[j].used; j = Next(j)) {
            size_t home = Home(slots_[j].key);
            // An entry whose home lies cyclically after the hole, up to itself, stays.
            bool stays = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole].used = false;
        --count_;
    }
    size_t size() const { return count_; }
    /// Room for `count` keys without growing.
    void Reserve(size_t count) {
        while (count * 4 > slots_.size() * 3) Grow();
    }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t value = 0;
        bool used = false;
    };

    size_t Home(uint64_t key) const {
        // Serials are small and dense: mix the bits before taking the low ones.
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<size_t>(key) & (slots_.size() - 1);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void Grow() {
        std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) TryEmplace(s.key, s.value);
    }

    std::vector<Slot> slots_;  // a power of two long, at most three quarters used
    size_t count_ = 0;
};

/// Pairs of colliders in contact, and the enter, stay and exit events they owe, shared by the 2D
/// and the 3D world. A world counts each pair's touching contacts as its engine reports them and
/// dispatches after the step; handlers may then end pairs (a collider disabled or destroyed),
/// which are only marked while events are being delivered, so events can refer to them by index.
///
/// Colliders are told apart by serial numbers the world hands out (a collider switched off and on
/// again is a new party). `Collider` must offer attachedRigidbody(); `Extra` is what the world
/// keeps per pair, `Payload` what it adds to enters and stays. Pairs keep the bodies of their
/// colliders as last seen, and look again only after the world said a collider changed body.
template <class Collider, class Body, class Extra, class Payload>
class ContactLedger {
public:
    static constexpr uint32_t kNoPair = UINT32_MAX;

    /// A collider's body as a pair saw it, with its handle to tell whether it is still there.
    struct NotedBody {
        Body* body = nullptr;
        ObjectHandle handle;

        /// The body, or null once it is gone.
        Body* get() const { return body && Object::IsAlive(handle) ? body : nullptr; }
        /// The body, when nothing has been taken out of the world since it was noted.
        Body* known() const { return body; }
    };

    // Room for a busy level's pairs from the start: play does not make the lists grow.
    ContactLedger() {
        pairs_.reserve(kPairsAtFirst);
        events_.reserve(kPairsAtFirst);
        index_.Reserve(kPairsAtFirst);
    }

    struct Pair {
        uint64_t key = 0;
        Collider* first = nullptr;  // the lower serial
        Collider* second = nullptr;
        ObjectHandle firstHandle, secondHandle;
        uint32_t firstSerial = 0, secondSerial = 0;
        int touching = 0;  // the engine's contacts of the pair that touch now
        bool trigger = false;
        bool reported = false;            // an enter has been delivered and no exit yet
        bool ended = false;               // a collider went: retire, owing an exit when reported
        bool done = false;                // apart and told: retire silently
        uint64_t ownersSeen = 0;          // the ledger's owners version when the bodies were noted
        NotedBody firstBody, secondBody;  // as last seen, for exits delivered after a collider left
        Extra extra{};
    };

    struct Event {
        uint32_t pair = kNoPair;  // kNoPair: an exit owed by a pair already retired
        ContactPhase phase = ContactPhase::Stay;
        bool trigger = false;
        Collider* first = nullptr;
        Collider* second = nullptr;
        ObjectHandle firstHandle, secondHandle;
        NotedBody firstBody, secondBody;
        Payload payload{};
    };

    /// The pair of two colliders, made on first contact; `a` and `b` in either order.
    Pair& Touch(uint32_t serialA, Collider* a, uint32_t serialB, Collider* b) {
        assert(lock_ == 0 && "contacts are reported while events are being delivered");
        if (serialA > serialB) {
            std::swap(serialA, serialB);
            std::swap(a, b);
        }
        const uint64_t key = KeyOf(serialA, serialB);
        auto [index, made] = index_.TryEmplace(key, static_cast<uint32_t>(pairs_.size()));
        if (made) {
            Pair& p = pairs_.emplace_back();
            p.key = key;
            p.first = a;
            p.second = b;
            p.firstHandle = a->Handle();
            p.secondHandle = b->Handle();
            p.firstSerial = serialA;
            p.secondSerial = serialB;
        }
        return pairs_[*index];
    }

    Pair* Find(uint32_t serialA, uint32_t serialB) {
        uint32_t* index =
            index_.Find(serialA < serialB ? KeyOf(serialA, serialB) : KeyOf(serialB, serialA));
        return index ? &pairs_[*index] : nullptr;
    }

    std::vector<Pair>& pairs() { return pairs_; }
    size_t size() const { return pairs_.size(); }
    /// Whether events are being delivered (handlers are running) now.
    bool delivering() const { return lock_ > 0; }
    /// A collider joined or left a body (or the world): pairs note their bodies again.
    void NoteOwnersChanged() { ++ownersVersion_; }

    /// Ends every pair of a collider that is leaving; with `deliverNow` (it is being destroyed)
    /// their exits go out at once, while both colliders still exist, else with the next dispatch.
    template <class Deliver>
    void EndPairsOf(uint32_t serial, bool deliverNow, Deliver&& deliver) {
        Lock lock(*this);
        for (size_t i = 0; i < pairs_.size(); ++i) {
            Pair& p = pairs_[i];
            if (p.ended || (p.firstSerial != serial && p.secondSerial != serial)) continue;
            p.ended = true;
            ++retiring_;
            NoteBodies(p);
            if (!deliverNow || !p.reported) continue;
            p.reported = false;
            deliver(ExitOf(p));
        }
    }

    /// Delivers at once the exits still owed to a collider that is going away.
    template <class Deliver>
    void DeliverOwedExits(ObjectHandle collider, Deliver&& deliver) {
        Lock lock(*this);
        auto keep = std::partition(owed_.begin(), owed_.end(), [&](const Event& e) {
            return e.firstHandle != collider && e.secondHandle != collider;
        });
        if (keep == owed_.end()) return;
        std::vector<Event> mine(std::make_move_iterator(keep),
                                std::make_move_iterator(owed_.end()));
        owed_.erase(keep, owed_.end());
        for (const Event& e : mine) deliver(e);
    }

    /// Delivers the exits owed since the last dispatch, then the events of this step: an enter for
    /// pairs that began touching, a stay for those still touching, an exit for those apart.
    /// `fill(pair, event)` adds the payload of enters and stays before any handler runs.
    template <class Fill, class Deliver>
    void Dispatch(Fill&& fill, Deliver&& deliver) {
        Dispatch(fill, deliver, [](const Pair&, const Event&) {});
    }
    /// As Dispatch, with `ahead(pair, event)` told of each of the step's events a few events
    /// before it is delivered, so that what its delivery reads can be fetched meanwhile.
    template <class Fill, class Deliver, class Ahead>
    void Dispatch(Fill&& fill, Deliver&& deliver, Ahead&& ahead) {
        Lock lock(*this);
        // Exits owed before this step; handlers may owe new ones meanwhile, which wait for the
        // next.
        delivering_.swap(owed_);
        owed_.clear();
        for (const Event& e : delivering_) deliver(e);
        delivering_.clear();

        events_.clear();
        for (size_t i = 0; i < pairs_.size(); ++i) {
            Pair& p = pairs_[i];
            if (p.ended || p.done) continue;
            if (p.touching == 0) {
                p.done = true;
                ++retiring_;
                if (!p.reported) continue;
            }
            if (p.ownersSeen != ownersVersion_) NoteBodies(p);
            Event& e = events_.emplace_back();
            Describe(e, p,
                     p.touching == 0 ? ContactPhase::Exit
                     : p.reported    ? ContactPhase::Stay
                                     : ContactPhase::Enter);
            e.pair = static_cast<uint32_t>(i);
            if (e.phase != ContactPhase::Exit) fill(p, e);
        }
        for (size_t i = 0; i < events_.size(); ++i) {
            if (i + kLookAhead < events_.size()) {
                const Event& next = events_[i + kLookAhead];
                ahead(pairs_[next.pair], next);
            }
            const Event& e = events_[i];
            Pair& p = pairs_[e.pair];
            // Handlers run between events and may have ended this pair or delivered its exit.
            switch (e.phase) {
                case ContactPhase::Enter:
                    if (p.ended) continue;
                    p.reported = true;
                    break;
                case ContactPhase::Stay:
                    if (p.ended || !p.reported) continue;
                    break;
                case ContactPhase::Exit:
                    if (!p.reported) continue;
                    p.reported = false;
                    break;
            }
            deliver(e);
        }
    }

private:
    // While held, pairs are only marked, never moved: events refer to them by index.
    class Lock {
    public:
        explicit Lock(ContactLedger& l) : l_(l) { ++l_.lock_; }
        ~Lock() {
            if (--l_.lock_ == 0) l_.Retire();
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        ContactLedger& l_;
    };

    static constexpr size_t kPairsAtFirst = 256;
    static constexpr size_t kLookAhead = 4;  // events between `ahead` and delivery

    static uint64_t KeyOf(uint32_t low, uint32_t high) { return (uint64_t(low) << 32) | high; }

    static void Describe(Event& e, const Pair& p, ContactPhase phase) {
        e.phase = phase;
        e.trigger = p.trigger;
        e.first = p.first;
        e.second = p.second;
        e.firstHandle = p.firstHandle;
        e.secondHandle = p.secondHandle;
        e.firstBody = p.firstBody;
        e.secondBody = p.secondBody;
    }

    static Event ExitOf(const Pair& p) {
        Event e;
        Describe(e, p, ContactPhase::Exit);
        return e;
    }

    void NoteBodies(Pair& p) const {
        p.ownersSeen = ownersVersion_;
        p.firstBody = Note(p.first->attachedRigidbody());
        p.secondBody = Note(p.second->attachedRigidbody());
    }
    static NotedBody Note(Body* body) { return {body, body ? body->Handle() : ObjectHandle{}}; }

    void Retire() {
        if (retiring_ == 0) return;
        retiring_ = 0;
        for (size_t i = 0; i < pairs_.size();) {
            Pair& p = pairs_[i];
            if (!p.ended && !p.done) {
                ++i;
                continue;
            }
            if (p.ended && p.reported) owed_.push_back(ExitOf(p));
            index_.Erase(p.key);
            if (i + 1 != pairs_.size()) {
                p = std::move(pairs_.back());
                *index_.Find(p.key) = static_cast<uint32_t>(i);
            }
            pairs_.pop_back();
        }
    }

    std::vector<Pair> pairs_;
    PairIndex index_;
    std::vector<Event> events_;
    std::vector<Event> owed_;
    std::vector<Event> delivering_;  // the owed exits a dispatch delivers, kept for its buffer
    int lock_ = 0;
    size_t retiring_ = 0;
    uint64_t ownersVersion_ = 1;  // moves on whenever a collider's body may have changed
};

/// Runs `call(component)` for every live component that hears `hook` on `objects[0]` (the
/// collider's object) from component `fromIndex` of `objects[fromObject]` on, then on `objects[1]`
/// (its body's object when another, else null). A call may take colliders or bodies away at once;
/// the world's `removals` count then moves on, and delivery stops (false) when either party is
/// gone, else goes on after `refresh()` has re-read what may have gone.
template <class Call, class Refresh>
bool NotifyReceiversFrom(GameObject* const (&objects)[2], size_t fromObject, size_t fromIndex,
                         Component::ContactHook hook, const uint64_t& removals, ObjectHandle first,
                         ObjectHandle second, Call&& call, Refresh&& refresh) {
    uint64_t seen = removals;
    for (size_t o = fromObject; o < 2; ++o) {
        GameObject* object = objects[o];
        if (!object) continue;
        // Either receiving object going takes this side's collider with it: checking the two
        // colliders covers the objects too.
        for (size_t i = o == fromObject ? fromIndex : 0; i < object->components().size(); ++i) {
            Component* c = object->components()[i].get();
            if (!c->HearsContact(hook)) continue;
            call(c);
            if (removals == seen) continue;
            seen = removals;
            if (!Object::IsAlive(first) || !Object::IsAlive(second)) return false;
            refresh();
        }
    }
    return true;
}

/// NotifyReceiversFrom over every component of the collider's object and, when it is another, of
/// its body's object.
template <class Call, class Refresh>
bool NotifyReceivers(GameObject* colliderObject, GameObject* bodyObject,
                     Component::ContactHook hook, const uint64_t& removals, ObjectHandle first,
                     ObjectHandle second, Call&& call, Refresh&& refresh) {
    GameObject* const objects[2] = {colliderObject,
                                    bodyObject != colliderObject ? bodyObject : nullptr};
    return NotifyReceiversFrom(objects, 0, 0, hook, removals, first, second, call, refresh);
}

}  // namespace engine::physics
