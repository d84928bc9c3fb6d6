#pragma once

#include <functional>
#include <vector>

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

/// What the primary pointer does in this frame.
struct PointerSample {
    bool present = false;  // a mouse, or a finger on the screen
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    math::Vec2 position{};  // pixels, origin bottom left
};

/// Turns the primary pointer into events on user-interface and scene objects. Each frame it asks
/// every enabled raycaster for hits, ranks them, and sends press, release, click, enter, exit
/// and drag events to the handlers on the top hit (searching from the object hit upwards).
/// A drag begins once the pointer has moved pixelDragThreshold pixels from where it was pressed.
///
/// Ranking, first to last: hits of different raycasters by their cameras' depth (higher first),
/// then by the raycasters' sort order and render order priorities (screen-space canvases above
/// scene raycasters); then sorting layer, sorting order, graphic depth (higher first), distance
/// (nearer first) and the order the hits were added.
class EventSystem : public Component {
public:
    int pixelDragThreshold = 10;

    /// The enabled event system, or null.
    static EventSystem* current();
    /// Where pointer samples come from; the default reads the engine's input (primary pointer).
    using PointerSource = std::function<PointerSample()>;
    static void SetPointerSource(PointerSource source);

    /// One frame of pointer events (the user interface runs it at the start of each frame).
    void Process();
    /// All hits at the event's position, ranked.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    static bool Ranks(const RaycastResult& a, const RaycastResult& b);

    static void Reflect(Reflector<EventSystem>& r);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Press(GameObject* hit);
    void Release(GameObject* hit);
    void Move(GameObject* hit);
    void Drag();

    PointerEventData data_;
    static constexpr size_t kExpectedHits = 16;
    std::vector<RaycastResult> results_;
    std::vector<BaseRaycaster*> raycasters_;  // this frame's, kept for the next
    bool wasPresent_ = false;
};

/// Sends events to the handlers on objects: the pieces the event system is made of, for
/// components that forward events themselves.
namespace events {

/// Every enabled component on `target` implementing H gets `call`; true if any did.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
    if (!target || !target->activeInHierarchy()) return false;
    // Handlers may change the object, so they are listed first: on the stack, as an object has
    // a few at most (a drag calls this every frame).
    constexpr size_t kOnStack = 8;
    H* first[kOnStack];
    std::vector<H*> more;
    size_t count = 0;
    for (const auto& c : target->components()) {
        auto* h = dynamic_cast<H*>(c.get());
        if (!h || !c->isActiveAndEnabled()) continue;
        if (count < kOnStack) {
            first[count] = h;
        } else {
            more.push_back(h);
        }
        ++count;
    }
    for (size_t i = 0; i < count; ++i) call(i < kOnStack ? *first[i] : *more[i - kOnStack]);
    return count > 0;
}

/// The nearest object from `target` upwards with an enabled handler of kind H.
template <class H>
GameObject* FindHandler(GameObject* target) {
    for (GameObject* o = target; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
    return nullptr;
}

/// Executes on the nearest handler from `target` upwards; returns that object, or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* target, F&& call) {
    GameObject* handler = FindHandler<H>(target);
    if (handler) Execute<H>(handler, call);
    return handler;
}

}  // namespace events

}  // namespace engine
