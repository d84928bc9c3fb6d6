#include "game/LevelAttempt.h"

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physicshash/StateHash.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"

namespace NewGame {

namespace {

constexpr size_t kFramesReserved = 60 * 60 * 15;
constexpr size_t kActionsReserved = 8192;

std::mt19937_64& Generator() {
    return engine::EngineCore::Require("LevelAttempt").System<engine::RandomState>().generator;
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
}

void LevelAttempt::BeforeBuild() {
    randomBeforeBuild_ = Generator();
    // A throwaway object tells the next instance id: what is made from here on is the attempt's.
    engine::GameObject probe("LevelAttemptProbe");
    firstInstanceId_ = probe.InstanceId();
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
        lastPress_ = {a.frame, engine::physics::StateHash()};
    };
    if (engine::InputSystem* input = Input()) {
        input->SetAttemptRecorder(&recorder_);
        recording_ = true;
    }
}

void LevelAttempt::RestoreBeforeBuild() const {
    Generator() = randomBeforeBuild_;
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

void LevelAttempt::NoteVolley() {
    if (pressSeen_) volleys_.push_back(lastPress_);
}

void LevelAttempt::DropLastVolley() {
    if (volleys_.empty()) return;
    recorder_.TruncateTo(volleys_.back().pressFrame);
    volleys_.pop_back();
    pressSeen_ = false;
}

}  // namespace NewGame
