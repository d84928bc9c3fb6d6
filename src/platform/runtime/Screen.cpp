/*
 * Reads and sets the drawable size held in the engine's ScreenState.
 */
#include "platform/runtime/Screen.h"

#include "platform/core/EngineCore.h"

namespace engine {

namespace {
ScreenState& State() {
    return EngineCore::Require("Screen").System<ScreenState>();
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
// Each side is judged by itself: SetSize(0, 600) keeps the width and changes the height.
void Screen::SetSize(int width, int height) {
    ScreenState& state = State();
    if (width > 0) state.width = width;
    if (height > 0) state.height = height;
}

}  // namespace engine
