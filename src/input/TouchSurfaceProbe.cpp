#include "input/TouchSurfaceProbe.h"

#include "input/UserInput.h"
#include "platform/ui/EventSystem.h"

namespace NewGame {

bool TouchSurfaceProbe::Reaches(math::Vec2 screen) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return true;
    query_.position = screen;
    events->RaycastAll(query_, hits_);
    if (hits_.empty()) return true;
    // The press goes to the nearest press handler from the top hit upwards; a hit without one
    // (a panel) swallows the press.
    engine::GameObject* top = hits_.front().gameObject.get();
    if (!top) return true;
    engine::GameObject* handler = engine::events::FindHandler<engine::IPointerDownHandler>(top);
    return handler && handler->GetComponent<UserInput>();
}

}  // namespace NewGame
