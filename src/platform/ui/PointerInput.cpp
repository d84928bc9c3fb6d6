#include "platform/ui/PointerInput.h"

#include "platform/input/Input.h"

namespace engine {

PointerSample ReadPrimaryPointer() {
    PointerSample s;
    // The mouse is always somewhere; a finger's last place stands until the next touch.
    s.present = true;
    s.held = Input::PointerHeld();
    s.pressed = Input::PointerPressedThisFrame();
    s.released = Input::PointerReleasedThisFrame();
    s.position = Input::PointerPosition().xy();
    return s;
}

}  // namespace engine
