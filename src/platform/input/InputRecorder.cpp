/*
 * Builds up an input script while a session runs. BeginFrame opens a frame and stores its length,
 * and the pointer and key changes after it are stamped with that frame's number. frameTimes_ holds
 * frame_ + 1 entries, a match that TruncateTo and Restart keep when they drop frames.
 */
#include "platform/input/InputRecorder.h"

#include <algorithm>

namespace engine {

InputRecorder::InputRecorder(InputScript::ScreenSize screen) {
    script_.screen = screen;
}

void InputRecorder::BeginFrame(float unscaledDelta) {
    ++frame_;
    frameTimes_.push_back(unscaledDelta);
}

void InputRecorder::Record(PointerChange change, math::Vec2 position) {
    using Type = ScriptedAction::Type;
    auto& actions = script_.actions;
    // Only a drag that is the very last action is overwritten; a key action in between makes the
    // move a new entry, which keeps the order of events.
    if (change == PointerChange::Move && !actions.empty()) {
        ScriptedAction& last = actions.back();
        // Only where the pointer ended up in a frame matters to the next frame.
        if (last.type == Type::Drag && last.frame == frame_) {
            last.position = position;
            return;
        }
    }
    ScriptedAction a;
    a.type = change == PointerChange::Press  ? Type::Press
             : change == PointerChange::Move ? Type::Drag
                                             : Type::Release;
    // Events before the first BeginFrame, while frame_ is -1, are filed under frame 0.
    a.frame = frame_ < 0 ? 0 : frame_;
    a.position = position;
    actions.push_back(a);
    if (onAction) onAction(a);
}

void InputRecorder::RecordKey(Key key, bool down) {
    ScriptedAction a;
    a.type = down ? ScriptedAction::Type::KeyDown : ScriptedAction::Type::KeyUp;
    a.frame = frame_ < 0 ? 0 : frame_;
    a.key = key;
    script_.actions.push_back(a);
    if (onAction) onAction(a);
}

void InputRecorder::Restart(InputScript::ScreenSize screen) {
    script_.screen = screen;
    script_.actions.clear();
    frameTimes_.clear();
    frame_ = -1;
}

void InputRecorder::Reserve(size_t frames, size_t actions) {
    frameTimes_.reserve(frames);
    script_.actions.reserve(actions);
}

InputScript InputRecorder::ScriptBefore(int64_t frames) const {
    InputScript before;
    before.screen = script_.screen;
    for (const ScriptedAction& a : script_.actions)
        if (a.frame < frames) before.actions.push_back(a);
    return before;
}

void InputRecorder::TruncateTo(int64_t frames) {
    // With frame_ at 9, cutting to 4 keeps frames 0 to 3 and leaves frame_ at 3, so the next
    // BeginFrame opens 4.
    frames = std::clamp<int64_t>(frames, 0, frame_ + 1);
    std::erase_if(script_.actions, [frames](const ScriptedAction& a) { return a.frame >= frames; });
    frameTimes_.resize(static_cast<size_t>(frames));
    frame_ = frames - 1;
}

}  // namespace engine
