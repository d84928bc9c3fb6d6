/*
 * Switches the level-complete and level-failed displays on and off and plays them, and hands the
 * game manager to the input relay. Activating and playing are separate calls, and every reference
 * may be unset, in which case its step is skipped.
 */
#include "game/UIManager.h"

#include "game/GameManager.h"
#include "input/UserInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/AnimationPlayer.h"

ENGINE_REGISTER_COMPONENT(NewGame::UIManager, engine::Component)

namespace NewGame {

void UIManager::Reflect(engine::Reflector<UIManager>& r) {
    r.Field("userInput", &UIManager::userInput)
        .Field("levelCompleteAnimation", &UIManager::levelCompleteAnimation)
        .Field("levelFailedAnimation", &UIManager::levelFailedAnimation)
        .Field("levelCompleteSound", &UIManager::levelCompleteSound);
}

void UIManager::Initialize(GameManager* manager) {
    gameManager = manager;
    // The relay gets its manager only through this call, not from its own reflected fields here.
    if (UserInput* input = userInput.get()) input->Initialize(manager);
}

void UIManager::SetActiveLevelComplete(bool active) {
    if (auto* a = levelCompleteAnimation.get()) a->gameObject()->SetActive(active);
}

void UIManager::SetActiveLevelFailed(bool active) {
    if (auto* a = levelFailedAnimation.get()) a->gameObject()->SetActive(active);
}

// Plays only; the display's object is switched on by SetActiveLevelComplete. Animation and sound
// are checked separately, so either works without the other.
void UIManager::ShowLevelComplete() {
    if (auto* a = levelCompleteAnimation.get()) a->Play();
    if (auto* sound = levelCompleteSound.get()) sound->Play();
}

void UIManager::ShowLevelFailed() {
    if (auto* a = levelFailedAnimation.get()) a->Play();
}

}  // namespace NewGame
