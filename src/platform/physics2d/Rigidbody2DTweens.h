#pragma once

#include "platform/tween/Tween.h"

namespace engine {
class Rigidbody2D;
}

namespace engine::tween {

/// Turns a 2D body to `endDegrees` (counter-clockwise) through MoveRotation, so that each step of
/// the turn is a motion that pushes what it meets. The start is the body's angle when the tween
/// starts; restart loops begin there again. The tween dies quietly with the body.
Tween Rotate(Rigidbody2D& body, float endDegrees, float duration);

}  // namespace engine::tween
