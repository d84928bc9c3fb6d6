/*
 * Turns local rectangles into coloured overlay quads in screen pixels, and gives user-interface
 * graphics their base behaviour. The base Populate draws nothing and the base Raycast takes the
 * whole rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
uint8_t Byte(float v) {
    // Clamped first so that values beyond 0 to 1 cannot wrap, then rounded: 0.5 gives 128.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

void UiDrawContext::Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, math::ColorRGBA color,
                         const Texture* texture, OverlayShading shading,
                         math::ColorRGBA outlineColor, float outlineWidth) {
    if (max.x <= min.x || max.y <= min.y) return;
    uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a * alpha_);
    // A fully clear fill is still drawn if its outline shows.
    if (a == 0 && outlineColor.a * alpha_ <= 0) return;
    Vec3 p0 = toScreen_.MultiplyPoint3x4({min.x, min.y, 0});
    Vec3 p1 = toScreen_.MultiplyPoint3x4({max.x, min.y, 0});
    Vec3 p2 = toScreen_.MultiplyPoint3x4({max.x, max.y, 0});
    Vec3 p3 = toScreen_.MultiplyPoint3x4({min.x, max.y, 0});
    const OverlayVertex corners[4] = {{p0.x, p0.y, uvMin.x, uvMin.y, r, g, b, a},
                                      {p1.x, p1.y, uvMax.x, uvMin.y, r, g, b, a},
                                      {p2.x, p2.y, uvMax.x, uvMax.y, r, g, b, a},
                                      {p3.x, p3.y, uvMin.x, uvMax.y, r, g, b, a}};
    // The vertices already have alpha_ in their own colour; the outline colour is passed apart and
    // needs it too.
    outlineColor.a *= alpha_;
    out_.AddQuad(corners, texture, shading, outlineColor, outlineWidth);
}

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

int Graphic::depth() const {
    // A depth counts only for the layout it was stamped in; one left from an earlier layout reads
    // as -1.
    return layoutStamp_ == g_layoutStamp ? depth_ : -1;
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // The walk does not stop at the first match, so with nested canvases the outermost one wins.
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Graphic::Populate(UiDrawContext&, const Rect&) const {}

bool Graphic::Raycast(Vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Graphic, engine::Component)
