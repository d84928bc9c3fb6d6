#include "platform/input/InputRecorder.h"

namespace engine {

InputRecorder::InputRecorder(InputScript::ScreenSize screen) {
    script_.screen = screen;
}

void InputRecorder::Record(PointerChange change, math::Vec2 position) {
    using Type = ScriptedAction::Type;
    auto& actions = script_.actions;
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
    a.frame = frame_ < 0 ? 0 : frame_;
    a.position = position;
    actions.push_back(a);
}

}  // namespace engine
