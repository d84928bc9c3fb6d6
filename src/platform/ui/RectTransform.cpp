/*
 * Keeps a rectangle's layout values and its Transform's local position in agreement. Pushing
 * computes the local position from anchors, pivot and anchored position; pulling works back from a
 * Transform that was moved directly, which shows as a difference from lastPushed_. The setters for
 * anchors, pivot and size therefore pull before they change a value and push afterwards, or a
 * direct move would be lost. The final size is not stored: rect() works it out through the chain
 * of parents at each call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin_).Field("anchorMax", &RectTransform::anchorMax_);
    r.Field("pivot", &RectTransform::pivot_).Field("sizeDelta", &RectTransform::sizeDelta_);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

// While pushed_ is false, a pull would replace the loaded anchored position with one taken from
// the Transform, so this pushes without pulling.
void RectTransform::Awake() {
    // Values read from a template are the truth; the transform follows them.
    PushToTransform();
}

RectTransform* RectTransform::parentRect() const {
    if (canvasRoot_) return nullptr;
    Transform* p = transform()->parent();
    if (!p) return nullptr;
    RectTransform* known = parentRect_.get();
    // The cached parent counts just while it sits on the current parent Transform and is not being
    // destroyed; after a change of parent it is looked up again.
    if (known && known->transform() == p && !known->IsDestroying()) return known;
    RectTransform* found = p->gameObject()->GetComponent<RectTransform>();
    parentRect_ = found;
    return found;
}

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta_;
    if (RectTransform* parent = parentRect()) {
        Vec2 ps = parent->rect().size();
        // Anchors 0 and 1 in a parent 800 wide with sizeDelta.x -20 give a width of 780; with
        // pivot 0.5, x is then -390.
        size = {(anchorMax_.x - anchorMin_.x) * ps.x + sizeDelta_.x,
                (anchorMax_.y - anchorMin_.y) * ps.y + sizeDelta_.y};
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* parent = parentRect();
    if (!parent) return {};
    Rect pr = parent->rect();
    Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
           anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + a.x * pr.width, pr.y + a.y * pr.height};
}

void RectTransform::PullFromTransform() const {
    if (canvasRoot_) return;
    // Someone moved the transform itself: the anchored position follows it.
    Vec3 local = transform()->localPosition();
    if (pushed_ && local == lastPushed_) return;
    // With a reference x of -400, a Transform moved to x -350 gives an anchored x of 50.
    anchoredPosition_ = local.xy() - AnchorReference();
    lastPushed_ = local;
    pushed_ = true;
}

void RectTransform::PushToTransform() {
    if (!gameObject() || canvasRoot_) return;
    Vec3 local = transform()->localPosition();
    Vec2 ref = AnchorReference();
    Vec3 wanted{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z};
    if (!(wanted == local)) transform()->SetLocalPosition(wanted);
    lastPushed_ = wanted;
    pushed_ = true;
}

void RectTransform::Refresh() {
    PullFromTransform();
    PushToTransform();
}

Vec2 RectTransform::anchoredPosition() const {
    PullFromTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // No pull is needed, because both coordinates are replaced.
    anchoredPosition_ = v;
    PushToTransform();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    PullFromTransform();
    anchorMin_ = v;
    PushToTransform();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    PullFromTransform();
    anchorMax_ = v;
    PushToTransform();
}

void RectTransform::SetPivot(Vec2 v) {
    PullFromTransform();
    // With the anchors apart the reference point follows the pivot, so the local position changes
    // too: with anchors 0 and 1 in a parent 800 wide, going from 0.5 to 0 moves x by -400.
    pivot_ = v;
    PushToTransform();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    PullFromTransform();
    sizeDelta_ = v;
    PushToTransform();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parentSize = parentRect() ? parentRect()->rect().size() : Vec2{};
    Vec2 d = sizeDelta_;
    if (axis == 0) {
        // With anchors 0 and 1 in a parent 800 wide, a wanted width of 300 gives sizeDelta.x -500.
        d.x = size - (anchorMax_.x - anchorMin_.x) * parentSize.x;
    } else {
        d.y = size - (anchorMax_.y - anchorMin_.y) * parentSize.y;
    }
    SetSizeDelta(d);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    PullFromTransform();
    Rect r = rect();
    const math::Mat4& m = transform()->localToWorldMatrix();
    return {m.MultiplyPoint3x4({r.x, r.y, 0}), m.MultiplyPoint3x4({r.x, r.y + r.height, 0}),
            m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0}),
            m.MultiplyPoint3x4({r.x + r.width, r.y, 0})};
}

Vec2 RectTransform::ScreenPointToLocal(Vec2 screen) const {
    return transform()->InverseTransformPoint({screen.x, screen.y, transform()->position().z}).xy();
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return rect().Contains(ScreenPointToLocal(screen));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::RectTransform, engine::Component)
