#pragma once

#include <cstdint>

#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"

namespace engine {

/// Writes down what the primary pointer does, frame by frame, as a script that replays it: the
/// press, the moves while held (the last one per frame) and the release.
class InputRecorder {
public:
    explicit InputRecorder(InputScript::ScreenSize screen);

    /// Called before each frame's events are applied; the first call is frame 0.
    void BeginFrame() { ++frame_; }
    void Record(PointerChange change, math::Vec2 position);
    const InputScript& script() const { return script_; }
    InputScript Take() { return std::move(script_); }

private:
    InputScript script_;
    int64_t frame_ = -1;
};

}  // namespace engine
