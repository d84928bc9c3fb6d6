#pragma once

#include "platform/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

/// Hits the graphics of the canvas on its object that take pointer hits, topmost first. Screen
/// space canvases rank above every raycaster that looks into the 3D scene.
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

private:
    Canvas* canvas() const;
};

}  // namespace engine
