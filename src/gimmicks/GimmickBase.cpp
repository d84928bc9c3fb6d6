/*
 * Gives derived gimmicks their common start state and the test for whether a contact involves a
 * ball. ManualStart has to run before SetEnableColliders has anything to switch or initialScale
 * can be used.
 */
#include "gimmicks/GimmickBase.h"

#include "balls/BallBase.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GimmickBase, engine::Component)

void GimmickBase::Reflect(engine::Reflector<GimmickBase>& r) {
    r.Field("gimmickRigidbody", &GimmickBase::gimmickRigidbody);
}

void GimmickBase::ManualStart() {
    initialPosition = transform()->position();
    initialScale = transform()->localScale();
    std::vector<engine::Collider2D*> found;
    gameObject()->GetComponentsInChildren(found);
    // Kept as refs, whose get() is tested on each use, so a collider that is gone is skipped.
    colliders.assign(found.begin(), found.end());
}

void GimmickBase::SetEnableColliders(bool enable) {
    for (const auto& c : colliders)
        if (engine::Collider2D* collider = c.get()) collider->SetEnabled(enable);
}

BallBase* GimmickBase::BallOf(const engine::Collision2D& contact) {
    engine::GameObject* other = contact.gameObject();
    return other ? other->GetComponent<BallBase>() : nullptr;
}

BallBase* GimmickBase::BallOf(const engine::Collider2D* other) {
    return other && other->gameObject() ? other->gameObject()->GetComponent<BallBase>() : nullptr;
}
