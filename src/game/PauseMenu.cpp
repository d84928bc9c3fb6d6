/*
 * Freezes the game by setting the engine's time scale to 0, and puts back the scale it found on
 * resuming. Start gives the buttons their callbacks; from then on clicks, the Cancel input and the
 * application's pause event lead to Pause and Resume, which use paused_ to ignore repeated calls.
 * Sound, motion and palette choices are written to PlayerSettings and read back from it for the
 * labels, so the menu holds no copy that could go stale.
 */
#include "game/PauseMenu.h"

#include "game/GameManager.h"
#include "game/LevelSelect.h"
#include "game/MenuButton.h"
#include "game/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Text.h"

ENGINE_REGISTER_COMPONENT(NewGame::PauseMenu, engine::Component)

namespace NewGame {

void PauseMenu::Reflect(engine::Reflector<PauseMenu>& r) {
    r.Field("panel", &PauseMenu::panel)
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("resumeButton", &PauseMenu::resumeButton)
        .Field("retryButton", &PauseMenu::retryButton)
        .Field("soundButton", &PauseMenu::soundButton)
        .Field("motionButton", &PauseMenu::motionButton)
        .Field("paletteButton", &PauseMenu::paletteButton)
        .Field("levelsButton", &PauseMenu::levelsButton)
        .Field("levelSelect", &PauseMenu::levelSelect)
        .Field("soundLabel", &PauseMenu::soundLabel)
        .Field("motionLabel", &PauseMenu::motionLabel)
        .Field("paletteLabel", &PauseMenu::paletteLabel)
        .Field("gameManager", &PauseMenu::gameManager);
}

void PauseMenu::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(panel), "panel")
        .Note(static_cast<bool>(gameManager), "gameManager");
    if (!missing.empty())
        engine::Log::Warning("PauseMenu \"{}\": no {}; it pauses without them", name(),
                             missing.names());
    // The buttons call back through a reference, so a menu destroyed first is never called.
    engine::Ref<PauseMenu> self(this);
    // Skips a button that is not set, so a scene may leave out some of them. The action is a
    // member pointer, which lets one lambda serve every button.
    auto bind = [&self](const engine::Ref<MenuButton>& button, void (PauseMenu::*action)()) {
        if (MenuButton* b = button.get())
            b->onClick = [self, action] {
                if (PauseMenu* menu = self.get()) (menu->*action)();
            };
    };
    bind(pauseButton, &PauseMenu::Pause);
    bind(resumeButton, &PauseMenu::Resume);
    bind(retryButton, &PauseMenu::Retry);
    bind(soundButton, &PauseMenu::ToggleSound);
    bind(motionButton, &PauseMenu::ToggleReducedMotion);
    bind(paletteButton, &PauseMenu::TogglePalette);
    bind(levelsButton, &PauseMenu::OpenLevelSelect);
    // Hidden directly, because Resume returns at once while paused_ is false.
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    ShowLabels();
}

void PauseMenu::Update() {
    if (!engine::Input::GetButtonDown("Cancel")) return;
    // Over the level select, Escape steps back out of it first.
    if (LevelSelect* select = levelSelect.get(); select && select->IsShowing()) {
        select->Back();
    } else if (paused_) {
        Resume();
    } else {
        Pause();
    }
}

void PauseMenu::OnApplicationPause(bool paused) {
    // Coming back leaves the game paused: the player resumes when ready.
    if (paused) Pause();
}

void PauseMenu::OnDestroy() {
    // The time scale belongs to the engine, not to this menu: destroyed while paused, the menu
    // would otherwise leave time stopped for whatever runs next.
    if (paused_) engine::Time::SetTimeScale(timeScaleBefore_);
}

void PauseMenu::Pause() {
    // A second Pause, say from losing focus with the panel already open, would otherwise store the
    // 0 set below as the scale to return to.
    if (paused_) return;
    paused_ = true;
    // Has to be read before time is stopped. Paused during slow motion at 0.5, the game goes back
    // to 0.5, not to 1.
    timeScaleBefore_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    ShowLabels();
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    // A stored 0 means time was already stopped when the pause began; putting it back would leave
    // the game frozen with no panel, so 1 is used.
    engine::Time::SetTimeScale(timeScaleBefore_ > 0 ? timeScaleBefore_ : 1.f);
}

void PauseMenu::Retry() {
    // Comes first so that the manager is called with time running again. When the game is not
    // paused it does nothing, and the retry still goes ahead.
    Resume();
    if (GameManager* manager = gameManager.get()) manager->OnRetryButton();
}

void PauseMenu::OpenLevelSelect() {
    // The game stays paused while the level select is open; only the callback resumes it, so
    // stepping back out returns to the pause panel.
    engine::Ref<PauseMenu> self(this);
    if (LevelSelect* select = levelSelect.get())
        select->Show([self] {
            if (PauseMenu* menu = self.get()) menu->Resume();
        });
}

void PauseMenu::ToggleSound() {
    PlayerSettings::SetSoundOn(!PlayerSettings::SoundOn());
    ShowLabels();
}

void PauseMenu::ToggleReducedMotion() {
    PlayerSettings::SetReducedMotion(!PlayerSettings::ReducedMotion());
    ShowLabels();
}

void PauseMenu::TogglePalette() {
    bool safe = PlayerSettings::ChosenPalette() == Palette::ColourBlindSafe;
    PlayerSettings::SetPalette(safe ? Palette::Standard : Palette::ColourBlindSafe);
    ShowLabels();
}

void PauseMenu::ShowLabels() {
    if (engine::Text* t = soundLabel.get())
        t->text = PlayerSettings::SoundOn() ? "SOUND: ON" : "SOUND: OFF";
    if (engine::Text* t = motionLabel.get())
        t->text = PlayerSettings::ReducedMotion() ? "REDUCED MOTION: ON" : "REDUCED MOTION: OFF";
    if (engine::Text* t = paletteLabel.get())
        t->text = PlayerSettings::ChosenPalette() == Palette::ColourBlindSafe ? "COLOUR-BLIND: ON"
                                                                              : "COLOUR-BLIND: OFF";
}

}  // namespace NewGame
