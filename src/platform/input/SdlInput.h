#pragma once

union SDL_Event;

namespace engine {

/// Feeds one window event to the current engine's input; the window's event pump calls this for
/// every event. Events take effect at the start of the next frame.
void HandleSdlEvent(const SDL_Event& event);

}  // namespace engine
