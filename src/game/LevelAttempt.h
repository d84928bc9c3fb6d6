#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "game/ColourPalette.h"
#include "platform/input/InputRecorder.h"

namespace NewGame {

/// One attempt at a level, from the frame the level loop built it: what the game was like as it
/// was built (random numbers, the fixed-step clock, the time scale) and what the player has done
/// since (the pointer and each frame's length), so that the level can be built again and the
/// attempt's frames run again alike up to any moment: also the slots its routines took, which
/// decide the order they resume in (see engine::RoutineScheduler::RecordSlots). The player's
/// choices (sound, reduced motion, palette) are kept as the attempt began: frames run again replay
/// the presses that switched them, which must find them as they were then. Also the volleys fired,
/// each with the physics state hash of the moment before its aiming press.
class LevelAttempt {
public:
    struct Volley {
        int64_t pressFrame = 0;     // the frame of the press whose release fired it
        uint64_t stateHash = 0;     // both physics worlds just before that frame
        size_t routinesBefore = 0;  // routines the attempt had started by then
    };

    LevelAttempt();
    ~LevelAttempt();
    LevelAttempt(const LevelAttempt&) = delete;
    LevelAttempt& operator=(const LevelAttempt&) = delete;

    // The level loop's build of a level, in order.
    /// Just before the level object is made.
    void BeforeBuild();
    /// Once the progress is saved, which draws a random number of its own.
    void AfterSave();
    /// The level is in play: recording starts with the next frame. `atFrameStart`: it was built
    /// as the frame began (the first level, by the start-up), so that this frame's fixed steps
    /// and updates already move it; otherwise the frame was past them.
    void Began(bool atFrameStart);

    /// The frames up to `volley`'s press are about to run again from a build again: their
    /// routines go where they went.
    void BeginReplay(const Volley& volley);
    /// The replay is over: routines started from here on are the attempt's new ones.
    void EndReplay();

    /// The same steps for a build again: the random numbers as they were at each point.
    void RestoreBeforeBuild();
    void RestoreAfterSave() const;
    /// The fixed-step clock (its remainder, and fixed time against frame time) and the time
    /// scale as the attempt began with them.
    void RestoreClock() const;
    /// The player's choices as the attempt began, stored and handed to the engine again.
    void RestorePlayerChoices() const;

    /// Objects made after this one (an object's instance id) were made during the attempt.
    uint64_t firstInstanceId() const { return firstInstanceId_; }
    /// The unscaled length of the frame that built the level.
    float buildFrameTime() const { return buildFrameTime_; }
    /// The level was built before the fixed steps of its frame (see Began).
    bool builtAtFrameStart() const { return builtAtFrameStart_; }

    /// A volley has just begun: it belongs to the latest press.
    void NoteVolley();
    const std::vector<Volley>& volleys() const { return volleys_; }
    /// Frames recorded so far, and their input.
    const engine::InputRecorder& recorder() const { return recorder_; }
    /// Forgets the latest volley and everything from its press on: the attempt goes on from the
    /// moment before it.
    void DropLastVolley();

private:
    void Listen();
    void RecordRoutines(bool on);

    std::mt19937_64 randomBeforeBuild_, randomAfterSave_;
    double fixedStepAccumulator_ = 0;
    double fixedTimeBehind_ = 0;  // frame time less fixed time
    float timeScale_ = 1;
    bool soundOn_ = true;
    bool reducedMotion_ = false;
    Palette palette_ = Palette::Standard;
    float buildFrameTime_ = 0;
    bool builtAtFrameStart_ = false;
    uint64_t firstInstanceId_ = 0;
    engine::InputRecorder recorder_{{}};
    bool recording_ = false;
    bool pressSeen_ = false;
    Volley lastPress_;
    std::vector<Volley> volleys_;
    std::vector<uint32_t> routineSlots_;  // of each routine started since the build began
    size_t replayedRoutines_ = 0;         // how many of them a replay places again
    bool recordingRoutines_ = false;
};

}  // namespace NewGame
