#pragma once

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

/// Sets the scale factor of the canvas on the same object. With ScaleWithScreenSize the canvas
/// is laid out for `referenceResolution` and scaled to the screen, matching its width
/// (matchWidthOrHeight 0), its height (1) or a blend between them in the logarithm. It changes
/// only sizes and anchored units; world positions stay in screen pixels.
class CanvasScaler : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    math::Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize only
    float referencePixelsPerUnit = 100;

    /// The factor for a screen of `width` x `height` pixels.
    float ScaleFor(int width, int height) const;
    /// Applies the factor for the current screen to the canvas.
    void Apply();

    static void Reflect(Reflector<CanvasScaler>& r);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CanvasScaleMode,
                  {engine::CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {engine::CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
