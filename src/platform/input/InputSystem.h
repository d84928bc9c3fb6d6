#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "math/Vec2.h"
#include "platform/core/EngineSystem.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/input/InputState.h"
#include "platform/input/InputTypes.h"
#include "platform/input/PointerCapture.h"

namespace engine {

/// Collects input events between frames (from the window, from code or from a script) and turns
/// them into this frame's state at the very start of each frame.
class InputSystem final : public EngineSystem {
public:
    InputSystem();
    void BeginFrame() override;

    /// Queues a raw event for the next frame.
    void Queue(const InputEvent& event) { queued_.push_back(event); }

    // Pointer input from code, as a player would give it. `pointer` is kMousePointer or a
    // finger number; positions are pixels with the origin at the bottom left.
    void PointerDown(math::Vec2 position, int pointer = kMousePointer);
    void PointerMove(math::Vec2 position, int pointer = kMousePointer);
    void PointerUp(int pointer = kMousePointer);
    void PointerUp(math::Vec2 position, int pointer = kMousePointer);
    void KeyDown(Key key);
    void KeyUp(Key key);

    /// Plays `script` from the next frame on, replacing one already playing.
    void PlayScript(InputScript script);
    /// Loads a script or recording file and plays it; false with `error` saying why it was refused.
    bool PlayScriptFile(const std::filesystem::path& file, InputScriptKind kind,
                        std::string& error);
    /// A script is playing and has actions or glides left.
    bool scriptPlaying() const { return player_ && !player_->finished(); }

    /// Starts writing down the primary pointer from the next frame on.
    void StartRecording();
    bool recording() const { return recorder_ != nullptr; }
    /// Ends recording and hands over what was recorded (empty when nothing was).
    InputScript StopRecording();
    /// Ends recording and writes it to `file`; false with `error` set when it cannot.
    bool SaveRecording(const std::filesystem::path& file, std::string& error);

    /// A second recorder, owned by the caller and fed like the session's own (null: none). The
    /// game keeps one for each attempt at a level.
    void SetAttemptRecorder(InputRecorder* recorder) { attemptRecorder_ = recorder; }

    /// Until EndCatchUp, each frame takes its input from `script` alone (frame 0 is the next
    /// one): events from the window or from code are dropped, the attempt recorder is not fed,
    /// and the session's own script and recording wait, so that frames the game runs again on
    /// its own leave no trace in them. Calling it again starts another script.
    void BeginCatchUp(InputScript script);
    /// Back to live input. A press queued before the next frame came in while the game was
    /// catching up, and is dropped.
    void EndCatchUp();
    bool catchingUp() const { return catchUp_ != nullptr; }

    const InputState& state() const { return state_; }
    void SetMultiTouchEnabled(bool enabled) { state_.SetMultiTouchEnabled(enabled); }

    /// Whether the window is to hold the mouse pointer for looking around.
    PointerCapture& pointerCapture() { return capture_; }

    /// Logs an unknown axis or button name once; true the first time.
    bool ReportUnknownName(std::string_view kind, std::string_view name);

private:
    math::Vec2 LastPosition(int pointer) const;
    void RecordKeys();

    InputState state_;
    PointerCapture capture_;
    std::vector<InputEvent> queued_, applying_;
    std::unique_ptr<InputScriptPlayer> player_;
    double scriptElapsed_ = 0;
    std::unique_ptr<InputRecorder> recorder_;
    InputRecorder* attemptRecorder_ = nullptr;
    std::unique_ptr<InputScriptPlayer> catchUp_;
    bool dropQueuedPresses_ = false;
    std::unordered_set<std::string> reportedNames_;
    // Where code last put each pointer, so a release without a position lands there.
    std::vector<std::pair<int, math::Vec2>> injectedPositions_;
};

}  // namespace engine
