/*
 * Refits the canvas scaler when the screen size differs from the one last seen. Awake records the
 * authored match and starting size, which LateUpdate compares against every frame.
 */
#include "game/CanvasRefit.h"

#include "game/ScreenUtility.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/CanvasScaler.h"

ENGINE_REGISTER_COMPONENT(NewGame::CanvasRefit, engine::Component)

namespace NewGame {

void CanvasRefit::Awake() {
    // Before Main's start-up fitting changes it.
    if (engine::CanvasScaler* scaler = GetComponent<engine::CanvasScaler>())
        authoredMatch_ = scaler->matchWidthOrHeight;
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
}

void CanvasRefit::LateUpdate() {
    int width = engine::Screen::width(), height = engine::Screen::height();
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    engine::CanvasScaler* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    // Restored first, so the fitting works from the authored match and not from an earlier
    // fitting's result.
    scaler->matchWidthOrHeight = authoredMatch_;
    ScreenUtility::AdjustCameraAndCanvasScaler(nullptr, scaler);
}

}  // namespace NewGame
