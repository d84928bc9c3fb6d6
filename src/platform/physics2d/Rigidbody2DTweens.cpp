#include "platform/physics2d/Rigidbody2DTweens.h"

#include "platform/physics2d/Rigidbody2D.h"
#include "platform/tween/ValueTween.h"

namespace engine::tween {

Tween Rotate(Rigidbody2D& body, float endDegrees, float duration) {
    // The raw pointer is only used while the body lives: the target check runs before each step.
    Rigidbody2D* rb = &body;
    return To([rb] { return rb->rotation(); }, [rb](float degrees) { rb->MoveRotation(degrees); },
              endDegrees, duration)
        .SetTarget(rb);
}

}  // namespace engine::tween
