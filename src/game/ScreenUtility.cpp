/*
 * Compares the screen's width/height ratio with a base ratio to correct a camera and canvas, and
 * scales screen points by the screen size.
 */
#include "game/ScreenUtility.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace NewGame {

void ScreenUtility::AdjustCameraAndCanvasScaler(engine::Camera* camera,
                                                engine::CanvasScaler* canvasScaler) {
    float r =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (!(r < baseScreenRatio)) return;
    // At a ratio of 0.6 the factor is 0.8 / 0.6, so 60 becomes 80. It multiplies the current
    // value: a second call widens again.
    if (camera) camera->fieldOfView = (baseScreenRatio / r) * camera->fieldOfView;
    if (canvasScaler) canvasScaler->matchWidthOrHeight = 0;
}

math::Vec2 ScreenUtility::GetNormalizedScreenPosition(math::Vec2 p) {
    return {p.x / static_cast<float>(engine::Screen::width()),
            p.y / static_cast<float>(engine::Screen::height())};
}

}  // namespace NewGame
