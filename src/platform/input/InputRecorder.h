#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"

namespace engine {

/// Writes down what the primary pointer does, frame by frame, as a script that replays it: the
/// press, the moves while held (the last one per frame), the release and the keys. It also keeps
/// each frame's unscaled length, so that the frames themselves can be run again alike.
class InputRecorder {
public:
    explicit InputRecorder(InputScript::ScreenSize screen);

    /// Called before each frame's events are applied; the first call is frame 0.
    void BeginFrame(float unscaledDelta = 0);
    void Record(PointerChange change, math::Vec2 position);
    void RecordKey(Key key, bool down);
    const InputScript& script() const { return script_; }
    InputScript Take() { return std::move(script_); }

    /// The frame now being recorded (-1 before the first).
    int64_t frame() const { return frame_; }
    /// The unscaled length of each frame recorded so far, by frame number.
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    /// What frames 0 .. `frames` - 1 recorded, as a script of its own.
    InputScript ScriptBefore(int64_t frames) const;
    /// Forgets frame `frames` and every later one; the next frame recorded is number `frames`.
    void TruncateTo(int64_t frames);
    /// Starts over at frame 0 for a screen of this size, keeping the memory it has.
    void Restart(InputScript::ScreenSize screen);
    /// Room for this many frames and actions, so that recording them allocates nothing.
    void Reserve(size_t frames, size_t actions);

    /// Told about each action as it is written down (a moved pointer only once per frame).
    std::function<void(const ScriptedAction&)> onAction;

private:
    InputScript script_;
    std::vector<float> frameTimes_;
    int64_t frame_ = -1;
};

}  // namespace engine
