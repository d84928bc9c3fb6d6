/*
 * Builds tweens that animate graphics and rectangles. Each function hands To a getter, a setter,
 * an end value and a duration, then names the animated object as the tween's target, which the raw
 * pointers in the accessors depend on.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::tween {

// Raw pointers in the accessors are safe: the target check runs before every step.

Tween Color(Graphic& graphic, math::ColorRGBA end, float duration) {
    Graphic* g = &graphic;
    return To([g] { return g->color; }, [g](math::ColorRGBA c) { g->color = c; }, end, duration)
        .SetTarget(g);
}

// Writes alpha alone, so other code may change the rest of the colour meanwhile. Color writes all
// four channels, so running both on one graphic makes them compete for alpha.
Tween Fade(Graphic& graphic, float endAlpha, float duration) {
    Graphic* g = &graphic;
    return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, duration)
        .SetTarget(g);
}

Tween AnchorPos(RectTransform& rect, math::Vec2 end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return To([r] { return r->anchoredPosition(); },
              [r](math::Vec2 p) { r->SetAnchoredPosition(p); }, end, duration)
        .SetSnapping(snapping)
        .SetTarget(r);
}

Tween AnchorPosX(RectTransform& rect, float end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return To([r] { return r->anchoredPosition().x; },
              [r](float x) {
                  // Y is read afresh at every write, so this can run beside AnchorPosY on the same
                  // rectangle without undoing its movement.
                  r->SetAnchoredPosition({x, r->anchoredPosition().y});
              },
              end, duration)
        .SetSnapping(snapping)
        .SetTarget(r);
}

Tween AnchorPosY(RectTransform& rect, float end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return To([r] { return r->anchoredPosition().y; },
              [r](float y) {
                  r->SetAnchoredPosition({r->anchoredPosition().x, y});
              },
              end, duration)
        .SetSnapping(snapping)
        .SetTarget(r);
}

}  // namespace engine::tween
