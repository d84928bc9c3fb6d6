#include "game/ShotUndo.h"

#include <chrono>
#include <vector>

#include "balls/PipeCannon.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelAttempt.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Application.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::ShotUndo, engine::Component)

namespace NewGame {

namespace {

/// While it lives, frames draw nothing and every sound plays at no volume.
class QuietFrames {
public:
    explicit QuietFrames(engine::EngineCore& engine)
        : render_(engine.System<engine::RenderSystem>()),
          audio_(engine.System<engine::AudioSystem>()),
          backend_(&render_.backend()),
          headless_(engine::Application::isHeadless()),
          volume_(audio_.masterVolume()) {
        // The null backend with a headless flag skips a frame's drawing altogether.
        render_.UseBackend(nullptr);
        engine::Application::SetHeadless(true);
        audio_.SetMasterVolume(0);
    }
    ~QuietFrames() {
        audio_.SetMasterVolume(volume_);
        engine::Application::SetHeadless(headless_);
        render_.UseBackend(backend_);
    }
    QuietFrames(const QuietFrames&) = delete;
    QuietFrames& operator=(const QuietFrames&) = delete;

private:
    engine::RenderSystem& render_;
    engine::AudioSystem& audio_;
    engine::RenderBackend* backend_;
    bool headless_;
    float volume_;
};

// Things the attempt spawned without a parent (a broken cuff's shards): the level built again
// spawns its own as it replays.
void RetireSpawnsSince(engine::EngineCore& engine, uint64_t firstInstanceId) {
    for (engine::Scene* scene : engine.Scenes().Loaded())
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            engine::GameObject* root = scene->root(i);
            if (root->InstanceId() < firstInstanceId || root->IsDestroying()) continue;
            root->SetActive(false);
            engine::Object::Destroy(root);
        }
}

// What the replay started playing goes quiet with it: the player hears the level from here on.
void SilenceLevel(Level* level) {
    if (!level) return;
    std::vector<engine::AudioSource*> sources;
    level->gameObject()->GetComponentsInChildren(sources, true);
    for (engine::AudioSource* source : sources) source->Stop();
}

}  // namespace

void ShotUndo::Reflect(engine::Reflector<ShotUndo>& r) {
    r.Field("gameManager", &ShotUndo::gameManager).Field("button", &ShotUndo::button);
}

bool ShotUndo::CanUndo() const {
    const GameManager* manager = gameManager.get();
    const Level* level = manager ? manager->CurrentLevel() : nullptr;
    return level && !Undoing() && level->IsBeingPlayed() && manager->WatchingLevel() &&
           engine::Time::timeScale() > 0 && !manager->Attempt().volleys().empty();
}

bool ShotUndo::Undo() {
    if (!CanUndo()) return false;
    pending_ = true;
    engine::Ref<ShotUndo> self(this);
    // After the frame: the undo runs frames of its own, which cannot start inside one.
    engine::EngineCore::Require("ShotUndo").ReplaceEndOfFrameAction([self] {
        if (ShotUndo* undo = self.get()) undo->RunUndo();
    });
    return true;
}

void ShotUndo::LateUpdate() {
    GameManager* manager = gameManager.get();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (level != level_.get()) FollowLevel(level);
    const PipeCannon* cannon = cannon_.get();
    bool shooting = cannon && cannon->IsShooting();
    // Frames run again by an undo fire the volleys already written down.
    if (shooting && !wasShooting_ && !catchingUp_) manager->Attempt().NoteVolley();
    wasShooting_ = shooting;
    ShowButton();
}

void ShotUndo::FollowLevel(Level* level) {
    level_ = level;
    cannon_ = level ? level->GetComponentInChildren<PipeCannon>() : nullptr;
    wasShooting_ = false;
}

void ShotUndo::ShowButton() {
    engine::GameObject* b = button.get();
    if (!b) return;
    bool show = CanUndo();
    if (b->activeSelf() != show) b->SetActive(show);
}

void ShotUndo::RunUndo() {
    pending_ = false;
    GameManager* manager = gameManager.get();
    if (!CanUndo()) return;  // the level ended or paused in the frame the undo was asked in
    LevelAttempt& attempt = manager->Attempt();
    const LevelAttempt::Volley volley = attempt.volleys().back();
    engine::EngineCore& engine = engine::EngineCore::Require("ShotUndo");
    auto& input = engine.System<engine::InputSystem>();
    const auto started = std::chrono::steady_clock::now();
    catchingUp_ = true;
    {
        QuietFrames quiet(engine);
        input.BeginCatchUp({});
        if (Level* old = manager->CurrentLevel()) old->gameObject()->SetActive(false);
        RetireSpawnsSince(engine, attempt.firstInstanceId());
        // The attempt's routines, stopped with their objects, give their slots back now: the
        // replay places its routines in the slots they took.
        engine.Routines().Collect();
        attempt.BeginReplay(volley);
        // The replayed presses switch the player's choices as they did: from where they began.
        attempt.RestorePlayerChoices();
        // The frame that built the level, with the level built where that frame built it, then
        // the attempt's own frames up to the press.
        if (attempt.builtAtFrameStart()) {
            manager->RebuildLevel();
        } else {
            manager->RequestRebuild();
        }
        engine.Frame(attempt.buildFrameTime());
        input.BeginCatchUp(attempt.recorder().ScriptBefore(volley.pressFrame));
        const std::vector<float>& times = attempt.recorder().frameTimes();
        for (int64_t f = 0; f < volley.pressFrame; ++f) engine.Frame(times[static_cast<size_t>(f)]);
        input.EndCatchUp();
        SilenceLevel(manager->CurrentLevel());
    }
    attempt.DropLastVolley();
    attempt.EndReplay();
    catchingUp_ = false;
    lastCatchUp_.frames = volley.pressFrame + 1;
    lastCatchUp_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Log::Info("undo: {} frames run again in {:.1f} ms", lastCatchUp_.frames,
                      lastCatchUp_.seconds * 1000);
    ShowButton();
}

}  // namespace NewGame
