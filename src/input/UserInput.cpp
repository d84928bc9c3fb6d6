/*
 * Relays the event system's press, release and drag callbacks to one weakly held receiver,
 * reducing each event to its screen position. Initialize sets that receiver; while there is none,
 * events are dropped without a message.
 */
#include "input/UserInput.h"

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/PointerEventData.h"

ENGINE_REGISTER_COMPONENT(NewGame::UserInput, engine::Component)

namespace NewGame {

namespace {
math::Vec3 ScreenPoint(const engine::PointerEventData& e) {
    return {e.position.x, e.position.y, 0};
}
}  // namespace

void UserInput::Initialize(IReceiver* newReceiver) {
    // A weak reference can only watch an engine object for its end.
    if (newReceiver && !dynamic_cast<engine::Object*>(newReceiver)) {
        engine::Log::Error(
            "UserInput on \"{}\": the receiver is not a component; pointer events are dropped",
            name());
        // The earlier receiver goes too, so a refused call does not leave events flowing to the
        // old one.
        receiver.reset();
        return;
    }
    receiver = newReceiver;
}

void UserInput::OnPointerDown(engine::PointerEventData& eventData) {
    if (IReceiver* r = receiver.get()) r->OnPointerDown(ScreenPoint(eventData));
}

void UserInput::OnPointerUp(engine::PointerEventData& eventData) {
    if (IReceiver* r = receiver.get()) r->OnPointerUp(ScreenPoint(eventData));
}

void UserInput::OnDrag(engine::PointerEventData& eventData) {
    if (IReceiver* r = receiver.get()) r->OnDrag(ScreenPoint(eventData));
}

}  // namespace NewGame
