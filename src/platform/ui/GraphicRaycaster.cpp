/*
 * Turns a pointer position into hits on the graphics of one canvas. Raycast takes that canvas's
 * list from the UiSystem, tests it from the end backwards and appends a result for each hit. Both
 * priorities depend on the same canvas and fall back to INT_MIN without it.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/core/EngineCore.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c ? c->sortingOrder : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    EngineCore* engine = EngineCore::Current();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    Canvas* c = canvas();
    return ui && c ? ui->RenderOrderOf(c) : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
    EngineCore* engine = EngineCore::Current();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    Canvas* c = canvas();
    if (!ui || !c) return;
    const std::vector<Graphic*>& graphics = ui->GraphicsOf(c);
    // Topmost first: later graphics draw over earlier ones.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        // The flags are checked first, so the geometric test runs just for graphics that can take
        // hits. A hit does not end the loop: graphics underneath are reported too.
        if (!g->raycastTarget || !g->isActiveAndEnabled() || !g->Raycast(eventData.position))
            continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.module = this;
        r.distance = 0;
        // Counted over the whole vector before the push: after two results from earlier
        // raycasters, the first hit here gets index 2.
        r.index = static_cast<float>(results.size());
        r.depth = g->depth();
        r.sortingOrder = c->sortingOrder;
        r.worldPosition = {eventData.position.x, eventData.position.y, 0};
        r.worldNormal = {0, 0, -1};
        r.screenPosition = eventData.position;
        results.push_back(r);
    }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::GraphicRaycaster, engine::BaseRaycaster)
