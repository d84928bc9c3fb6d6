/*
 * Reaches the other party's object and transform through its collider, null without one; a contact
 * index outside 0 to contactCount_ - 1 gives a default ContactPoint.
 */
#include "platform/physics3d/Collision.h"

#include "platform/physics3d/Collider.h"

namespace engine {

GameObject* Collision::gameObject() const {
    return collider_ ? collider_->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    return collider_ ? collider_->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
    return index >= 0 && index < contactCount_ ? contacts_[static_cast<size_t>(index)]
                                               : ContactPoint{};
}

}  // namespace engine
