/*
 * Fits a canvas to the screen and works out its scale. FitToScreen first lets a CanvasScaler on
 * the same object set the scale factor, then sizes the root rectangle in scaled units and places
 * it over the screen. While enabled, a canvas is registered with the UI system.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/EngineCore.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

RectTransform* Canvas::rectTransform() const {
    RectTransform* rt = GetComponent<RectTransform>();
    // Adds the missing component, so even this const call can change the object.
    return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

void Canvas::Awake() {
    FitToScreen();
}

void Canvas::OnEnable() {
    if (EngineCore* engine = EngineCore::Current()) engine->System<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    // The engine or its UI system may be absent here, and then there is no list to leave.
    if (UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr) ui->RemoveCanvas(this);
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused too. The old factor stays, which
    // keeps the divisions in FitToScreen valid.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    scaleFactor_ = factor;
}

void Canvas::FitToScreen() {
    // Must come first, as it sets the `scaleFactor_` used below.
    if (CanvasScaler* scaler = GetComponent<CanvasScaler>()) scaler->Apply();
    RectTransform* rt = rectTransform();
    rt->canvasRoot_ = true;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    rt->pivot_ = {0.5f, 0.5f};
    rt->anchorMin_ = rt->anchorMax_ = {0.5f, 0.5f};
    // Size times scale gives the screen: 1920x1080 at factor 2 is a 960x540 rectangle scaled by 2.
    rt->sizeDelta_ = {w / scaleFactor_, h / scaleFactor_};
    Transform* t = transform();
    Vec3 wantedPosition{w * 0.5f, h * 0.5f, 0};
    Vec3 wantedScale{scaleFactor_, scaleFactor_, scaleFactor_};
    // The transform is written only where it differs, so fitting again to an unchanged screen
    // leaves it alone.
    if (!(t->position() == wantedPosition)) t->SetPosition(wantedPosition);
    if (!(t->localScale() == wantedScale)) t->SetLocalScale(wantedScale);
    if (!(t->localRotation() == math::Quat::Identity()))
        t->SetLocalRotation(math::Quat::Identity());
}

float CanvasScaler::ScaleFor(int width, int height) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    // Keeps the divisions and logarithms below away from zero and negative sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0)
        return 1;
    // Blending in the logarithm makes halfway between a wide and a tall screen come out fair.
    float logW = std::log2(static_cast<float>(width) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(height) / referenceResolution.y);
    float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // A match of 0 follows the width, 1 the height. For a 1000x1000 reference on a 2000x500 screen
    // the logarithms are 1 and -1, so 0.5 gives a scale of 1, where averaging the ratios would
    // give 1.25.
    return std::exp2(logW + (logH - logW) * t);
}

void CanvasScaler::Apply() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->SetScaleFactor(ScaleFor(Screen::width(), Screen::height()));
        // Overwrites the canvas's own setting whenever the scaler is applied.
        canvas->referencePixelsPerUnit = referencePixelsPerUnit;
    }
}

void CanvasScaler::Reflect(Reflector<CanvasScaler>& r) {
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
    r.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Canvas, engine::Component)
ENGINE_REGISTER_COMPONENT(engine::CanvasScaler, engine::Component)
