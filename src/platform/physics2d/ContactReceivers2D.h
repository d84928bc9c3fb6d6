#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/ContactLedger.h"

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace engine::physics2d {

/// The components that hear 2D contact callbacks on a collider's object and on its body's
/// object, in the order they are called. Gathered when a delivery finds the list out of date (a
/// component anywhere switched on or off or destroyed, or the collider on another body) and kept
/// otherwise, so that a contact touches only the components it calls. A hook found left as it is
/// drops from the list when called: the call did nothing, as it would again.
class alignas(64) ContactReceivers2D {
public:
    /// As physics::NotifyReceivers for the collider's object and `body`'s.
    template <class Call, class Refresh>
    bool Notify(const Collider2D& collider, const Rigidbody2D* body, Component::ContactHook hook,
                const uint64_t& removals, ObjectHandle first, ObjectHandle second, Call&& call,
                Refresh&& refresh) {
        if (version_ != Component::contactHearingVersion() || body_ != body) Gather(collider, body);
        if (overflow_) {
            // A call may take this list away with its collider: walk from a copy.
            GameObject* const objects[2] = {objects_[0], objects_[1]};
            return physics::NotifyReceiversFrom(objects, 0, 0, hook, removals, first, second, call,
                                                refresh);
        }
        const uint64_t seen = removals;
        const uint64_t version = version_;
        for (int k = 0; k < count_; ++k) {
            if (!(entries_[k].hooks & hook)) continue;
            // A call may change who hears, or take this list away with its collider: from then
            // on the walk goes over the objects themselves, from what is copied here.
            const Entry at = entries_[k];
            GameObject* const objects[2] = {objects_[0], objects_[1]};
            call(at.component);
            const bool removed = removals != seen;
            if (!removed && Component::contactHearingVersion() == version) {
                // A hook found left as it is stops here, as it would on the objects.
                if (!at.component->HearsContact(hook)) entries_[k].hooks &= ~hook;
                continue;
            }
            if (removed) {
                if (!Object::IsAlive(first) || !Object::IsAlive(second)) return false;
                refresh();
            }
            return physics::NotifyReceiversFrom(objects, at.object, at.index + 1, hook, removals,
                                                first, second, call, refresh);
        }
        return true;
    }

private:
    struct Entry {
        Component* component = nullptr;
        uint32_t index = 0;  // in its object's component list
        uint16_t hooks = 0;  // the 2D contact hooks it hears
        uint8_t object = 0;  // 0: the collider's object, 1: the body's
    };
    static constexpr int kKept = 6;

    void Gather(const Collider2D& collider, const Rigidbody2D* body);

    // What a delivery reads, up to the first entry, lies within one cache line.
    uint64_t version_ = 0;  // Component::contactHearingVersion() when gathered; 0: never
    const Rigidbody2D* body_ = nullptr;
    GameObject* objects_[2] = {nullptr, nullptr};  // the body's object only when another
    int count_ = 0;
    bool overflow_ = false;  // more receivers than kept: every delivery walks the objects
    Entry entries_[kKept];
};

}  // namespace engine::physics2d
