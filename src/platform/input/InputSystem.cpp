/*
 * Gathers input from the window, from code and from scripts into one event list and feeds it to
 * the input state once per frame. Events pile up in queued_ until BeginFrame swaps them into
 * applying_, where a playing script adds its own before the state advances. Injected pointer and
 * key calls only queue events, so they take the same path as the window's. Recorders get keys from
 * that list, but pointer changes through the state's callback. During catch-up one script replaces
 * all of this, while the other player and the recorders stand still.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/runtime/Screen.h"

namespace engine {

namespace {

using Kind = InputEvent::Kind;

}  // namespace

InputSystem::InputSystem() {
    state_.onPointerChange = [this](PointerChange change, math::Vec2 at) {
        if (catchUp_) return;
        if (recorder_) recorder_->Record(change, at);
        if (attemptRecorder_) attemptRecorder_->Record(change, at);
    };
}

void InputSystem::BeginFrame() {
    if (catchUp_) {
        // Emptied on every catch-up frame, so after EndCatchUp the queue holds only what arrived
        // since the last one.
        queued_.clear();
        catchUp_->EmitFrame(0, applying_);
        state_.Advance(applying_, Time::unscaledDeltaTime());
        applying_.clear();
        return;
    }
    // Swap first: anything queued while this frame's events apply belongs to the next frame.
    applying_.swap(queued_);
    queued_.clear();
    // The exchange limits this to the first frame after catch-up. Moves, releases and key events
    // pass, and the filter runs before the script adds its events, so scripted presses survive.
    if (std::exchange(dropQueuedPresses_, false))
        std::erase_if(applying_, [](const InputEvent& e) {
            return e.kind == Kind::MouseDown || e.kind == Kind::FingerDown;
        });
    if (player_) {
        scriptElapsed_ += Time::unscaledDeltaTime();
        player_->EmitFrame(scriptElapsed_, applying_);
        // Its last events are already in applying_, so they still apply this frame.
        if (player_->finished()) player_.reset();
    }
    // Both recorders get the frame's delta before its keys, and before the pointer changes that
    // Advance reports.
    if (recorder_) recorder_->BeginFrame(Time::unscaledDeltaTime());
    if (attemptRecorder_) attemptRecorder_->BeginFrame(Time::unscaledDeltaTime());
    RecordKeys();
    state_.Advance(applying_, Time::unscaledDeltaTime());
    applying_.clear();
}

void InputSystem::RecordKeys() {
    // Keys matter to play too (Escape pauses): a replay without them would go another way.
    for (const InputEvent& e : applying_) {
        if (e.kind != Kind::KeyDown && e.kind != Kind::KeyUp) continue;
        if (recorder_) recorder_->RecordKey(e.key, e.kind == Kind::KeyDown);
        if (attemptRecorder_) attemptRecorder_->RecordKey(e.key, e.kind == Kind::KeyDown);
    }
}

void InputSystem::BeginCatchUp(InputScript script) {
    catchUp_ = std::make_unique<InputScriptPlayer>(std::move(script));
}

void InputSystem::EndCatchUp() {
    catchUp_.reset();
    dropQueuedPresses_ = true;
}

math::Vec2 InputSystem::LastPosition(int pointer) const {
    // A position set by code wins over the real mouse position, even if the mouse has moved since.
    for (const auto& [p, at] : injectedPositions_)
        if (p == pointer) return at;
    return pointer == kMousePointer ? state_.mousePosition() : math::Vec2{};
}

void InputSystem::PointerDown(math::Vec2 position, int pointer) {
    // The press itself carries no delta, so the jump to its position goes ahead as a move, which
    // also stores the position.
    PointerMove(position, pointer);
    Queue(InputEvent::Pointer(pointer, Kind::MouseDown, Kind::FingerDown, position));
}

void InputSystem::PointerMove(math::Vec2 position, int pointer) {
    InputEvent e = InputEvent::Pointer(pointer, Kind::MouseMove, Kind::FingerMove, position);
    // Must be worked out before the stored position is overwritten, or it would be zero: from
    // (100, 50) to (130, 50) gives (30, 0).
    e.delta = position - LastPosition(pointer);
    auto it = std::find_if(injectedPositions_.begin(), injectedPositions_.end(),
                           [pointer](const auto& p) { return p.first == pointer; });
    if (it == injectedPositions_.end()) {
        injectedPositions_.emplace_back(pointer, position);
    } else {
        it->second = position;
    }
    Queue(e);
}

void InputSystem::PointerUp(int pointer) {
    PointerUp(LastPosition(pointer), pointer);
}

void InputSystem::PointerUp(math::Vec2 position, int pointer) {
    PointerMove(position, pointer);
    Queue(InputEvent::Pointer(pointer, Kind::MouseUp, Kind::FingerUp, position));
}

void InputSystem::KeyDown(Key key) {
    InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = key;
    Queue(e);
}

void InputSystem::KeyUp(Key key) {
    InputEvent e;
    e.kind = Kind::KeyUp;
    e.key = key;
    Queue(e);
}

void InputSystem::PlayScript(InputScript script) {
    if (script.screen &&
        (script.screen->width != Screen::width() || script.screen->height != Screen::height()))
        Log::Warning(
            "input script was made for a {}x{} screen and plays on {}x{}: positions may miss",
            script.screen->width, script.screen->height, Screen::width(), Screen::height());
    player_ = std::make_unique<InputScriptPlayer>(std::move(script));
    scriptElapsed_ = 0;
}

bool InputSystem::PlayScriptFile(const std::filesystem::path& file, InputScriptKind kind,
                                 std::string& error) {
    auto script = InputScript::Load(file, kind, error);
    // A refused file leaves a script already playing untouched.
    if (!script) return false;
    PlayScript(std::move(*script));
    return true;
}

void InputSystem::StartRecording() {
    recorder_ =
        std::make_unique<InputRecorder>(InputScript::ScreenSize{Screen::width(), Screen::height()});
}

InputScript InputSystem::StopRecording() {
    if (!recorder_) return {};
    InputScript script = recorder_->Take();
    recorder_.reset();
    return script;
}

bool InputSystem::SaveRecording(const std::filesystem::path& file, std::string& error) {
    return StopRecording().Save(file, error);
}

bool InputSystem::ReportUnknownName(std::string_view kind, std::string_view name) {
    // The kind is part of the key, so an axis and a button of the same name are each reported
    // once.
    if (!reportedNames_.emplace(fmt::format("{}:{}", kind, name)).second) return false;
    Log::Error("input {} \"{}\" is not set up", kind, name);
    return true;
}

}  // namespace engine
