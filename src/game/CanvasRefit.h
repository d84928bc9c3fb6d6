#pragma once

#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// Fits the canvas again whenever the screen changes size (a window resized, a phone turned):
/// the canvas scaler on this object gets back the match it was authored with, and the start-up
/// fitting for screens narrower than 4:5 (ScreenUtility) is applied anew. Without it a game
/// started in portrait would lay its landscape screen out by the width, and every panel taller
/// than the screen would spill off it.
class CanvasRefit : public engine::Component {
public:
    static void Reflect(engine::Reflector<CanvasRefit>&) {}

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float authoredMatch_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace NewGame
