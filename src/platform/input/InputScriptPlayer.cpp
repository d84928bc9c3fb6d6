/*
 * Plays a script back by appending the input events due in each frame. The constructor sorts the
 * actions into one queue by frame number and one by seconds, and each EmitFrame call takes what is
 * due from both and runs it. Drags with a duration live on in glides_ and move one step per call,
 * while positions_ remembers where each pointer is, for deltas and starting points. EmitFrame has
 * to be called once per frame, because it advances the frame count itself.
 */
#include "platform/input/InputScriptPlayer.h"

#include <algorithm>

namespace engine {

namespace {

using Type = ScriptedAction::Type;
using Kind = InputEvent::Kind;

}  // namespace

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
    for (size_t i = 0; i < script_.actions.size(); ++i)
        (script_.actions[i].atFrame ? byFrame_ : bySeconds_).push_back(i);
    const auto& actions = script_.actions;
    // The queues hold indices, so script_.actions keeps the script's order, which EmitFrame needs
    // later.
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](size_t a, size_t b) { return actions[a].frame < actions[b].frame; });
    std::stable_sort(bySeconds_.begin(), bySeconds_.end(),
                     [&](size_t a, size_t b) { return actions[a].seconds < actions[b].seconds; });
}

bool InputScriptPlayer::finished() const {
    return nextFrame_ == byFrame_.size() && nextSeconds_ == bySeconds_.size() && glides_.empty();
}

void InputScriptPlayer::EmitFrame(double elapsedSeconds, std::vector<InputEvent>& out) {
    // Glides already under way step first, so a later action of this frame has the last word.
    StepGlides(elapsedSeconds, out);
    std::vector<size_t> due;
    while (nextFrame_ < byFrame_.size() && script_.actions[byFrame_[nextFrame_]].frame <= frame_)
        due.push_back(byFrame_[nextFrame_++]);
    // A tolerance for float frame times: 25 frames of 0.02 s must reach 0.5 s.
    while (nextSeconds_ < bySeconds_.size() &&
           script_.actions[bySeconds_[nextSeconds_]].seconds <= elapsedSeconds + 1e-6)
        due.push_back(bySeconds_[nextSeconds_++]);
    // Indices follow the script's order, so sorting them merges the two queues back into it: with
    // actions 4 and 7 due by frame and 5 by time, they run as 4, 5, 7.
    std::sort(due.begin(), due.end());
    for (size_t i : due) Run(script_.actions[i], elapsedSeconds, out);
    ++frame_;
}

void InputScriptPlayer::Run(const ScriptedAction& a, double elapsedSeconds,
                            std::vector<InputEvent>& out) {
    // Press and drag dereference a.position without a test, so a script built in code must set it,
    // as Parse makes sure of for JSON.
    switch (a.type) {
        case Type::Press:
            PositionOf(a.pointer) = *a.position;
            out.push_back(
                InputEvent::Pointer(a.pointer, Kind::MouseDown, Kind::FingerDown, *a.position));
            break;
        case Type::Drag: {
            // A new drag takes over from the glide its pointer was on, starting from wherever that
            // had got to.
            std::erase_if(glides_, [&](const Glide& g) { return g.pointer == a.pointer; });
            bool instant = a.durationInFrames ? a.durationFrames <= 1 : a.durationSeconds <= 0;
            if (instant) {
                Move(a.pointer, *a.position, out);
                break;
            }
            // A timed glide starts at the action's own time, not the frame's. A drag due at 0.5 s
            // for 1 s, first seen at 0.52 s, is already 2% along, so it does not end late.
            Glide g{a.pointer,
                    PositionOf(a.pointer),
                    *a.position,
                    a.durationInFrames,
                    frame_,
                    a.durationFrames,
                    a.atFrame ? elapsedSeconds : a.seconds,
                    a.durationSeconds};
            if (!StepGlide(g, elapsedSeconds, out)) glides_.push_back(g);
            break;
        }
        case Type::Release: {
            std::erase_if(glides_, [&](const Glide& g) { return g.pointer == a.pointer; });
            math::Vec2 at = a.position.value_or(PositionOf(a.pointer));
            PositionOf(a.pointer) = at;
            out.push_back(InputEvent::Pointer(a.pointer, Kind::MouseUp, Kind::FingerUp, at));
            break;
        }
        case Type::KeyDown:
        case Type::KeyUp: {
            InputEvent e;
            e.kind = a.type == Type::KeyDown ? Kind::KeyDown : Kind::KeyUp;
            e.key = a.key;
            out.push_back(e);
            break;
        }
    }
}

void InputScriptPlayer::Move(int pointer, math::Vec2 to, std::vector<InputEvent>& out) {
    InputEvent e = InputEvent::Pointer(pointer, Kind::MouseMove, Kind::FingerMove, to);
    // The delta needs the old position, so it is taken before PositionOf is overwritten.
    e.delta = to - PositionOf(pointer);
    PositionOf(pointer) = to;
    out.push_back(e);
}

bool InputScriptPlayer::StepGlide(const Glide& g, double elapsedSeconds,
                                  std::vector<InputEvent>& out) {
    // Frame glides reach the target on their last frame; timed ones once their time is up.
    double t = g.inFrames ? double(frame_ - g.startFrame + 1) / double(g.frames)
                          : (elapsedSeconds - g.startSeconds) / g.seconds;
    t = std::clamp(t, 0.0, 1.0);
    Move(g.pointer, math::Vec2::Lerp(g.from, g.to, float(t)), out);
    return t >= 1;
}

void InputScriptPlayer::StepGlides(double elapsedSeconds, std::vector<InputEvent>& out) {
    // The predicate also does the work: it emits each glide's move and drops those that have
    // arrived.
    std::erase_if(glides_, [&](const Glide& g) { return StepGlide(g, elapsedSeconds, out); });
}

}  // namespace engine
