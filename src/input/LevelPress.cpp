/*
 * Decides once per frame whether the held pointer belongs to the level, fixing ownership at the
 * moment of the press.
 */
#include "input/LevelPress.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace NewGame {

void LevelPress::Track(bool inPlay) {
    uint64_t frame = engine::Time::frameCount();
    if (tracked_ && trackedFrame_ == frame) return;
    tracked_ = true;
    trackedFrame_ = frame;
    bool pointerHeld = engine::Input::PointerHeld();
    if (engine::Input::PointerPressedThisFrame())
        owned_ = inPlay && touchSurface_.Reaches(engine::Input::PointerPosition().xy());
    // Comes after the press check, so a press already released within the same frame does not
    // count as held.
    if (!inPlay || !pointerHeld) owned_ = false;
    held_ = owned_;
}

}  // namespace NewGame
