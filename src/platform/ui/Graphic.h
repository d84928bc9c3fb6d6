#pragma once

#include "math/ColorRGBA.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;
class Texture;

/// Collects one graphic's quads, given in the graphic's local units, as screen-space overlay.
class UiDrawContext {
public:
    UiDrawContext(OverlayList& out, const math::Mat4& toScreen, float alpha)
        : out_(out), toScreen_(toScreen), alpha_(alpha) {}

    /// An axis-aligned quad from `min` to `max` (local units) showing `uvMin`..`uvMax` of
    /// `texture`.
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, math::ColorRGBA color,
              const Texture* texture, OverlayShading shading = OverlayShading::Sprite,
              math::ColorRGBA outlineColor = {0, 0, 0, 0}, float outlineWidth = 0);

private:
    OverlayList& out_;
    const math::Mat4& toScreen_;
    float alpha_;
};

/// Base of everything the user interface draws: a colour, whether it takes pointer hits, and the
/// quads it fills its rectangle with. A graphic hits where its rectangle is, whatever its alpha,
/// so an invisible one can still catch touches.
class Graphic : public Component {
public:
    math::ColorRGBA color = math::ColorRGBA::White();
    bool raycastTarget = true;

    math::ColorRGBA GetColor() const { return color; }
    void SetColor(math::ColorRGBA c) { color = c; }
    float alpha() const { return color.a; }

    RectTransform* rectTransform() const;
    /// The root canvas above this graphic, or null.
    Canvas* canvas() const;
    /// Draw order within the last frame's user interface (higher is on top); -1 when not drawn.
    int depth() const;

    /// Fills its rectangle; the default draws nothing (a touch receiver).
    virtual void Populate(UiDrawContext& ctx, const Rect& rect) const;
    /// Whether a screen point hits this graphic.
    virtual bool Raycast(Vec2 screen) const;

    static void Reflect(Reflector<Graphic>& r);
    void Awake() override;

private:
    friend class UiSystem;
    int depth_ = -1;
    uint64_t layoutStamp_ = 0;
};

}  // namespace engine
