#pragma once

#include "math/ColorRGBA.h"
#include "math/Vec2.h"
#include "platform/tween/Tween.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

namespace engine::tween {

// Tweens of user-interface objects; each dies quietly with its object.

/// An image's (or any graphic's) colour.
Tween Color(Graphic& graphic, math::ColorRGBA end, float duration);
/// Only its alpha.
Tween Fade(Graphic& graphic, float endAlpha, float duration);
/// The anchored position of a rectangle, and its axes on their own.
Tween AnchorPos(RectTransform& rect, math::Vec2 end, float duration, bool snapping = false);
Tween AnchorPosX(RectTransform& rect, float end, float duration, bool snapping = false);
Tween AnchorPosY(RectTransform& rect, float end, float duration, bool snapping = false);

}  // namespace engine::tween
