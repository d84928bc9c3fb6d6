#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
class Text;
}

namespace NewGame {

class GameManager;
class LevelSelect;
class MenuButton;

/// Stops the game and shows the pause panel: on the pause button, on Escape, and when the
/// window loses focus or the game goes to the background. The panel resumes, retries the level,
/// opens the level select, and switches sound, reduced motion and the colour-blind palette. Game
/// time stands still while it shows, so physics, the level loop's waits, the cannon's volley and
/// game-time tweens all wait with it.
class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<MenuButton> pauseButton;
    engine::Ref<MenuButton> resumeButton;
    engine::Ref<MenuButton> retryButton;
    engine::Ref<MenuButton> soundButton;
    engine::Ref<MenuButton> motionButton;
    engine::Ref<MenuButton> paletteButton;
    engine::Ref<MenuButton> levelsButton;
    engine::Ref<LevelSelect> levelSelect;
    engine::Ref<engine::Text> soundLabel;
    engine::Ref<engine::Text> motionLabel;
    engine::Ref<engine::Text> paletteLabel;
    engine::Ref<GameManager> gameManager;

    void Pause();
    void Resume();
    /// Resumes and asks the game manager to play the level again from its start.
    void Retry();
    /// Opens the level select over the paused game; choosing a level there resumes.
    void OpenLevelSelect();
    void ToggleSound();
    void ToggleReducedMotion();
    void TogglePalette();
    bool IsPaused() const { return paused_; }

    static void Reflect(engine::Reflector<PauseMenu>& r);

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void ShowLabels();

    bool paused_ = false;
    float timeScaleBefore_ = 1;
};

}  // namespace NewGame
