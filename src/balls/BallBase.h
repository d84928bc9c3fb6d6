#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/ReflectFwd.h"

/// Base of every ball kind: the thing gimmicks and the character look for on the other party of
/// a contact. It returns to its start when it strays too far and has a duplication cooldown.
class BallBase : public engine::Component {
public:
    math::Vec3 beLookedAtOffset;
    float positionResetThreshold = 10;
    float allowDuplicateInterval = 1;
    float allowDuplicateTimer = 0;
    bool IsAllowDuplicate = true;
    bool IsQueued = false;

    virtual void ManualStart();
    virtual void ManualUpdate();
    virtual void ManualFixedUpdate() {}
    /// Pushes the ball in the x/y plane; releases a ball the cannon holds still.
    virtual void AddForce(math::Vec3 force, engine::ForceMode2D mode);

    engine::Rigidbody2D* RB2D() const { return rigidbody2D.get(); }
    math::Vec3 InitialPosition() const { return initialPosition; }
    /// Back to the start position, at rest; rotation and the other states stay.
    void ResetPosition();
    void DisallowDuplicateTemporary() { IsAllowDuplicate = false; }

    static void Reflect(engine::Reflector<BallBase>& r);

protected:
    engine::Ref<engine::Rigidbody2D> rigidbody2D;
    math::Vec3 initialPosition;
};

/// The one concrete ball kind.
class Ball_Normal : public BallBase {};
