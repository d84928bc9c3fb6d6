#pragma once

#include <array>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

using math::Vec2;
using math::Vec3;

/// A rectangle in a parent's local units: x, y of its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

/// The rectangle of a user-interface object, placed relative to its parent's rectangle: anchors
/// (fractions of the parent), a pivot (fraction of itself), the pivot's offset from the anchors
/// and the size beyond the anchors' span. It drives the object's Transform: the local position
/// follows from these values, and moving the Transform directly moves the anchored position.
/// Under a screen-space canvas, world positions are screen pixels from the bottom left.
class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    /// Moves the rectangle around the pivot, which keeps its place.
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    /// Size along one axis (0 = x, 1 = y), keeping the anchors (sizeDelta changes).
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in this object's local units, relative to its pivot.
    Rect rect() const;
    /// Corners in world space (screen pixels under a screen-space canvas): bottom left, top left,
    /// top right, bottom right.
    std::array<Vec3, 4> GetWorldCorners() const;
    /// A screen point (pixels, bottom left origin) in this rectangle's local units.
    Vec2 ScreenPointToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    /// The parent's rectangle this one is laid out in; none at a canvas root.
    RectTransform* parentRect() const;
    /// Lays this rectangle out again in its parent's current rectangle (the UI does this each
    /// frame; call it after changing a parent's size to see the result at once).
    void Refresh();

    static void Reflect(Reflector<RectTransform>& r);
    void Awake() override;

private:
    friend class Canvas;
    Vec2 AnchorReference() const;
    void PullFromTransform() const;
    void PushToTransform();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{};
    mutable Vec3 lastPushed_{};
    mutable bool pushed_ = false;
    // The parent's rectangle as last found: it stays the parent's first while it lives there,
    // since components are only ever added after the others.
    mutable Ref<RectTransform> parentRect_;
    /// A root canvas sets its own size: the parent rectangle is ignored.
    bool canvasRoot_ = false;
};

}  // namespace engine
