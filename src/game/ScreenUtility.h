#pragma once

#include "math/Vec2.h"

namespace engine {
class Camera;
class CanvasScaler;
}  // namespace engine

namespace NewGame {

/// Fits the camera and the canvas to screens narrower than 4:5.
class ScreenUtility {
public:
    static constexpr float baseScreenRatio = 0.8f;

    /// On narrow screens widens the camera's vertical field of view and makes the canvas match
    /// the screen width; either may be null.
    static void AdjustCameraAndCanvasScaler(engine::Camera* camera,
                                            engine::CanvasScaler* canvasScaler);
    /// (x / width, y / height): the screen maps to 0..1 on both axes.
    static math::Vec2 GetNormalizedScreenPosition(math::Vec2 screenPosition);
};

}  // namespace NewGame
