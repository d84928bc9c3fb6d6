/*
 * Turns one pointer sample per frame into handler calls on game objects, and keeps event systems
 * and raycasters registered with UiSystem while they are enabled. Process ranks the hits through
 * RaycastAll, then handles press, release, hover and drag in that order for the front hit. These
 * steps share data_, which carries the pressed, dragged and entered objects from frame to frame,
 * so their order matters: a sample that is both pressed and released sets up the press first and
 * can still click.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void EventSystem::SetPointerSource(PointerSource source) {
    EngineCore::Require("EventSystem").System<UiSystem>().pointerSource = std::move(source);
}

EventSystem* EventSystem::current() {
    EngineCore* engine = EngineCore::Current();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    return ui ? ui->eventSystem() : nullptr;
}

void EventSystem::Reflect(Reflector<EventSystem>& r) {
    r.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

void EventSystem::OnEnable() {
    if (EngineCore* engine = EngineCore::Current()) engine->System<UiSystem>().SetEventSystem(this);
    results_.reserve(kExpectedHits);  // pointers meet a few hits: no growing in play
}

void EventSystem::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    if (UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr)
        ui->ClearEventSystem(this);
}

// True when a goes ahead of b. A key decides only where the two hits differ and otherwise passes
// to the next one; camera depth counts only if both raycasters have a camera. Two hits of one
// raycaster with equal layer and order and depths 7 and 3 put the 7 first, whatever their
// distances.
bool EventSystem::Ranks(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module && a.module && b.module) {
        Camera* ca = a.module->eventCamera();
        Camera* cb = b.module->eventCamera();
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
            return a.module->sortOrderPriority() > b.module->sortOrderPriority();
        if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
            return a.module->renderOrderPriority() > b.module->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) {
    // Cleared before the engine is looked up, so a missing user interface gives an empty list and
    // not the hits of an earlier call.
    results.clear();
    EngineCore* engine = EngineCore::Current();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    if (!ui) return;
    // Raycasters may be switched off by what they run into; walk a copy.
    raycasters_.assign(ui->raycasters().begin(), ui->raycasters().end());
    for (BaseRaycaster* r : raycasters_)
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    // A stable insertion sort: a pointer meets a few hits, and std::stable_sort takes memory.
    for (size_t i = 1; i < results.size(); ++i)
        for (size_t j = i; j > 0 && Ranks(results[j], results[j - 1]); --j)
            std::swap(results[j], results[j - 1]);
}

void EventSystem::Process() {
    const PointerSource& source =
        EngineCore::Require("EventSystem").System<UiSystem>().pointerSource;
    PointerSample s = source ? source() : ReadPrimaryPointer();
    // The first sample without a pointer still runs, with no hit, so that a held press and the
    // hovered object are let go; later ones return here.
    if (!s.present && !wasPresent_) return;
    wasPresent_ = s.present;
    data_.delta = s.position - data_.position;
    data_.position = s.position;
    data_.used = false;
    GameObject* hit = nullptr;
    if (s.present) {
        RaycastAll(data_, results_);
        data_.pointerCurrentRaycast = results_.empty() ? RaycastResult{} : results_.front();
        hit = data_.pointerCurrentRaycast.gameObject.get();
    } else {
        data_.pointerCurrentRaycast = {};
    }
    if (s.pressed) Press(hit);
    // A pointer that vanishes while pressed counts as released. The hit is null then, so the
    // pressed object gets its up event but no click.
    if (s.released || (!s.present && data_.pointerPress)) Release(hit);
    Move(hit);
    if (s.held && !s.released) Drag();
}

void EventSystem::Press(GameObject* hit) {
    data_.eligibleForClick = true;
    // With no delta, Drag returns early in the frame of the press, so the jump from the pointer's
    // former position is not taken for a drag.
    data_.delta = {};
    data_.dragging = false;
    // Set before the handlers run, so that one taking OnPointerDown can switch the threshold off
    // for its own drag.
    data_.useDragThreshold = true;
    data_.pressPosition = data_.position;
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    GameObject* handler = events::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // Without a down handler the nearest click handler counts as pressed. With one, Release clicks
    // only if that same object is also the nearest click handler.
    if (!handler) handler = events::FindHandler<IPointerClickHandler>(hit);
    float now = Time::unscaledTime();
    if (handler && handler == data_.pointerPress.get() && now - data_.clickTime < 0.3f) {
        ++data_.clickCount;
    } else {
        data_.clickCount = 1;
    }
    data_.clickTime = now;
    data_.pointerPress = handler;
    data_.rawPointerPress = hit;
    data_.pointerDrag = events::FindHandler<IDragHandler>(hit);
}

void EventSystem::Release(GameObject* hit) {
    GameObject* pressed = data_.pointerPress.get();
    events::Execute<IPointerUpHandler>(pressed,
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // The up event went to the pressed object wherever the pointer is now; a click also needs the
    // object under the pointer to lead to the same handler.
    GameObject* clickHandler = events::FindHandler<IPointerClickHandler>(hit);
    if (pressed && pressed == clickHandler && data_.eligibleForClick)
        events::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        events::Execute<IEndDragHandler>(data_.pointerDrag.get(),
                                         [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.dragging = false;
    data_.pointerDrag = nullptr;
}

// Exit goes out before pointerEnter changes and enter after it. Only the hit object itself is
// told, as Execute does not climb to its parents.
void EventSystem::Move(GameObject* hit) {
    GameObject* entered = data_.pointerEnter.get();
    if (entered == hit) return;
    events::Execute<IPointerExitHandler>(entered,
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    data_.pointerEnter = hit;
    events::Execute<IPointerEnterHandler>(
        hit, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::Drag() {
    GameObject* drag = data_.pointerDrag.get();
    if (!drag || data_.delta.SqrLength() == 0) return;
    if (!data_.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths are compared, measured from the press position: with a threshold of 10,
        // a move of (6, 7) gives 85 and waits, while (6, 8) gives 100 and starts the drag.
        if (data_.useDragThreshold &&
            (data_.position - data_.pressPosition).SqrLength() < threshold * threshold)
            return;
        events::Execute<IBeginDragHandler>(drag,
                                           [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
        // A drag on another object than the pressed one ends the press without a click.
        if (GameObject* pressed = data_.pointerPress.get(); pressed && pressed != drag) {
            events::Execute<IPointerUpHandler>(pressed,
                                               [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
    }
    // Read again because the begin or up handlers may have cleared it.
    if (GameObject* d = data_.pointerDrag.get())
        events::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data_); });
}

// RaycastAll walks the list kept by UiSystem, so a raycaster is asked for hits only after this has
// added it.
void BaseRaycaster::OnEnable() {
    if (EngineCore* engine = EngineCore::Current()) engine->System<UiSystem>().AddRaycaster(this);
}

void BaseRaycaster::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    if (UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr) ui->RemoveRaycaster(this);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::EventSystem, engine::Component)
ENGINE_REGISTER_COMPONENT(engine::BaseRaycaster, engine::Component)
