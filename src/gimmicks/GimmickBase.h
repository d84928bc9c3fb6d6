#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/ReflectFwd.h"

class BallBase;

/// Base of every interactive object of a level. The gimmick manager drives the frame and physics
/// steps; the physics engine calls the contact and trigger handlers directly.
class GimmickBase : public engine::Component {
public:
    virtual void ManualStart();
    virtual void ManualUpdate() {}
    virtual void ManualFixedUpdate() {}
    virtual void HandleContactBegin(const engine::Collision2D& /*other*/) {}
    virtual void HandleContactStay(const engine::Collision2D& /*other*/) {}
    virtual void HandleContactEnd(const engine::Collision2D& /*other*/) {}
    virtual void HandleTriggerEnter(engine::Collider2D* /*other*/) {}
    virtual void HandleTriggerStay(engine::Collider2D* /*other*/) {}
    virtual void HandleTriggerExit(engine::Collider2D* /*other*/) {}

    void SetEnableColliders(bool enable);

    void OnCollisionEnter2D(const engine::Collision2D& c) final { HandleContactBegin(c); }
    void OnCollisionStay2D(const engine::Collision2D& c) final { HandleContactStay(c); }
    void OnCollisionExit2D(const engine::Collision2D& c) final { HandleContactEnd(c); }
    void OnTriggerEnter2D(engine::Collider2D* other) final { HandleTriggerEnter(other); }
    void OnTriggerStay2D(engine::Collider2D* other) final { HandleTriggerStay(other); }
    void OnTriggerExit2D(engine::Collider2D* other) final { HandleTriggerExit(other); }

    static void Reflect(engine::Reflector<GimmickBase>& r);

protected:
    /// The ball on the other side of a contact, or null for anything else.
    static BallBase* BallOf(const engine::Collision2D& contact);
    static BallBase* BallOf(const engine::Collider2D* other);

    engine::Ref<engine::Rigidbody2D> gimmickRigidbody;
    bool isAnimating = false;
    std::vector<engine::Ref<engine::Collider2D>> colliders;
    math::Vec3 initialPosition;
    math::Vec3 initialScale;
};
