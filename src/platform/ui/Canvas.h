#pragma once

#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

class RectTransform;

/// The root of a user-interface tree drawn over the 3D scene in screen space. It sizes its own
/// rectangle to the screen divided by its scale factor and scales its transform by that factor,
/// so that the objects below are laid out in canvas units while their world positions are screen
/// pixels from the bottom left. Canvases draw in ascending sortingOrder, later ones on top.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    /// Canvas units per screen pixel inverse: 2 means one canvas unit covers two pixels.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);
    /// Reference pixels per world unit of sprites (used for native sizes).
    float referencePixelsPerUnit = 100;

    /// Sizes and places the canvas for the current screen.
    void FitToScreen();
    RectTransform* rectTransform() const;

    static void Reflect(Reflector<Canvas>& r);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1;
};

}  // namespace engine
