#include "game/LevelAttempt.h"

#include <algorithm>

#include "game/PlayerSettings.h"
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physicshash/StateHash.h"
#include "platform/runtime/Accessibility.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"

namespace NewGame {

namespace {

constexpr size_t kFramesReserved = 60 * 60 * 15;
constexpr size_t kActionsReserved = 8192;
constexpr size_t kRoutinesReserved = 1 << 16;

std::mt19937_64& Generator() {
    return engine::EngineCore::Require("LevelAttempt").System<engine::RandomState>().generator;
}

engine::RoutineScheduler* Routines() {
    engine::EngineCore* engine = engine::EngineCore::Current();
    return engine ? &engine->Routines() : nullptr;
}

engine::InputSystem* Input() {
    engine::EngineCore* engine = engine::EngineCore::Current();
    return engine ? engine->FindSystem<engine::InputSystem>() : nullptr;
}

}  // namespace

LevelAttempt::LevelAttempt() = default;

LevelAttempt::~LevelAttempt() {
    // Only while this attempt is the one the input system feeds.
    if (recording_)
        if (engine::InputSystem* input = Input()) input->SetAttemptRecorder(nullptr);
    RecordRoutines(false);
}

void LevelAttempt::RecordRoutines(bool on) {
    if (on == recordingRoutines_) return;
    if (engine::RoutineScheduler* routines = Routines()) {
        routines->RecordSlots(on ? &routineSlots_ : nullptr);
        recordingRoutines_ = on;
    }
}

void LevelAttempt::BeforeBuild() {
    randomBeforeBuild_ = Generator();
    // A throwaway object tells the next instance id: what is made from here on is the attempt's.
    engine::GameObject probe("LevelAttemptProbe");
    firstInstanceId_ = probe.InstanceId();
    routineSlots_.clear();
    routineSlots_.reserve(kRoutinesReserved);
    if (engine::RoutineScheduler* routines = Routines()) routines->ReplaySlots({});
    RecordRoutines(true);
}

void LevelAttempt::AfterSave() {
    randomAfterSave_ = Generator();
}

void LevelAttempt::Began(bool atFrameStart) {
    builtAtFrameStart_ = atFrameStart;
    engine::EngineCore& engine = engine::EngineCore::Require("LevelAttempt");
    fixedStepAccumulator_ = engine.fixedStepAccumulator();
    fixedTimeBehind_ = engine.TimeData().time - engine.TimeData().fixedTime;
    timeScale_ = engine::Time::timeScale();
    buildFrameTime_ = engine::Time::unscaledDeltaTime();
    soundOn_ = PlayerSettings::SoundOn();
    reducedMotion_ = engine::Accessibility::ReducedMotion();  // what the game's motion follows
    palette_ = PlayerSettings::ChosenPalette();
    recorder_.Restart({engine::Screen::width(), engine::Screen::height()});
    // Steady frames allocate nothing: room for a quarter of an hour of play up front.
    recorder_.Reserve(kFramesReserved, kActionsReserved);
    volleys_.clear();
    pressSeen_ = false;
    Listen();
}

void LevelAttempt::Listen() {
    recorder_.onAction = [this](const engine::ScriptedAction& a) {
        if (a.type != engine::ScriptedAction::Type::Press) return;
        // Called as the frame's input applies, before anything moves in it.
        pressSeen_ = true;
        lastPress_ = {a.frame, engine::physics::StateHash(), routineSlots_.size()};
    };
    if (engine::InputSystem* input = Input()) {
        input->SetAttemptRecorder(&recorder_);
        recording_ = true;
    }
}

void LevelAttempt::BeginReplay(const Volley& volley) {
    replayedRoutines_ = std::min(volley.routinesBefore, routineSlots_.size());
    RecordRoutines(false);
}

void LevelAttempt::EndReplay() {
    if (engine::RoutineScheduler* routines = Routines()) routines->ReplaySlots({});
    RecordRoutines(true);
}

void LevelAttempt::RestoreBeforeBuild() {
    Generator() = randomBeforeBuild_;
    // The rebuilt level's routines take the slots its first build's took, and so on up to the
    // replay's end.
    if (engine::RoutineScheduler* routines = Routines())
        routines->ReplaySlots({routineSlots_.begin(),
                               routineSlots_.begin() + static_cast<ptrdiff_t>(replayedRoutines_)});
}

void LevelAttempt::RestoreAfterSave() const {
    Generator() = randomAfterSave_;
}

void LevelAttempt::RestoreClock() const {
    engine::EngineCore& engine = engine::EngineCore::Require("LevelAttempt");
    engine.SetFixedStepAccumulator(fixedStepAccumulator_);
    engine::Time::SetTimeScale(timeScale_);
    // Routines started in a fixed step wait on fixed time, those started in a frame on frame
    // time: the two keep the distance they had, so each wakes in the same frame as before.
    engine::TimeState& clock = engine.TimeData();
    double frameTime = clock.time;
    // A level built as its frame began is built again just before that frame: its time is on.
    if (builtAtFrameStart_)
        frameTime += std::min(buildFrameTime_, clock.maximumDeltaTime) * clock.timeScale;
    clock.fixedTime = frameTime - fixedTimeBehind_;
}

void LevelAttempt::RestorePlayerChoices() const {
    // Each setter stores and applies its choice; only a change is worth the store's write.
    if (PlayerSettings::SoundOn() != soundOn_) PlayerSettings::SetSoundOn(soundOn_);
    if (PlayerSettings::ReducedMotion() != reducedMotion_)
        PlayerSettings::SetReducedMotion(reducedMotion_);
    engine::Accessibility::SetReducedMotion(reducedMotion_);
    if (PlayerSettings::ChosenPalette() != palette_) PlayerSettings::SetPalette(palette_);
}

void LevelAttempt::NoteVolley() {
    if (pressSeen_) volleys_.push_back(lastPress_);
}

void LevelAttempt::DropLastVolley() {
    if (volleys_.empty()) return;
    recorder_.TruncateTo(volleys_.back().pressFrame);
    routineSlots_.resize(std::min(volleys_.back().routinesBefore, routineSlots_.size()));
    volleys_.pop_back();
    pressSeen_ = false;
}

}  // namespace NewGame
