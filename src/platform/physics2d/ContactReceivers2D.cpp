/*
 * Builds the list of components that hear 2D contact hooks on a collider's object and its body's,
 * which Notify then walks.
 */
#include "platform/physics2d/ContactReceivers2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine::physics2d {

namespace {

constexpr Component::ContactHook kHooks2D[] = {
    Component::kCollisionEnter2D, Component::kCollisionStay2D, Component::kCollisionExit2D,
    Component::kTriggerEnter2D,   Component::kTriggerStay2D,   Component::kTriggerExit2D,
};

// Packs the hooks into one mask, so that Notify can test for a hook with a single `&`; 0 keeps the
// component off the list.
uint16_t HooksHeard(const Component& c) {
    uint16_t hooks = 0;
    for (Component::ContactHook hook : kHooks2D)
        if (c.HearsContact(hook)) hooks |= hook;
    return hooks;
}

}  // namespace

void ContactReceivers2D::Gather(const Collider2D& collider, const Rigidbody2D* body) {
    objects_[0] = collider.gameObject();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    // When both share one object the second slot stays null; otherwise its components would be
    // called twice.
    objects_[1] = bodyObject != objects_[0] ? bodyObject : nullptr;
    count_ = 0;
    overflow_ = false;
    for (uint8_t o = 0; o < 2 && !overflow_; ++o) {
        const GameObject* object = objects_[o];
        if (!object) continue;
        const auto& components = object->components();
        for (size_t i = 0; i < components.size(); ++i) {
            const uint16_t hooks = HooksHeard(*components[i]);
            if (!hooks) continue;
            // Exactly six receivers still fit; a seventh sets the flag, and Notify then ignores
            // the entries and walks objects_.
            if (count_ == kKept) {
                overflow_ = true;
                break;
            }
            entries_[count_++] = {components[i].get(), static_cast<uint32_t>(i), hooks, o};
        }
    }
    version_ = Component::contactHearingVersion();
    body_ = body;
}

}  // namespace engine::physics2d
