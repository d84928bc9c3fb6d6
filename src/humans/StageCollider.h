#pragma once

#include "platform/core/Component.h"
#include "platform/physics3d/Collision.h"
#include "platform/serialize/ReflectFwd.h"

/// Sends a ball back to its start when it has rested against this piece of scenery (its 3D
/// collider) for longer than `resetTime`. The count is shared by every ball touching the piece
/// and starts again whenever a ball leaves it or is sent back; each ball also counts its own
/// contact, and drops back into the cannon once that exceeds `resetTime`.
class StageCollider : public engine::Component {
public:
    float resetTime = 1;

    /// Seconds of ball contact counted so far.
    float Timer() const { return timer; }

    static void Reflect(engine::Reflector<StageCollider>& r);

protected:
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    float timer = 0;
};
