#pragma once

#include <functional>

namespace engine {
class InputSystem;
}

namespace NewGame {

/// Where the `index`-th of `count` evenly spaced aims lies across the cannon's cone: 0 its low
/// edge, 1 its high; the middle when there is one aim.
float SweepFraction(int index, int count);

/// What one volley came to.
struct OneVolleyResult {
    int levelIndex = -1;  // the saved index of the level it was fired in; -1: none was shown
    bool cleared = false;
};

/// Plays the level the running game shows with a single volley, aimed `coneFraction` across the
/// cannon's cone through the pointer, and waits until the balls have settled; cleared when the
/// level was completed by it. `runFrame` advances the game one frame.
OneVolleyResult PlayOneVolley(engine::InputSystem& input, float coneFraction,
                              const std::function<void()>& runFrame);

}  // namespace NewGame
