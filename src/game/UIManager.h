#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
class AnimationPlayer;
class AudioSource;
}  // namespace engine

namespace NewGame {

class GameManager;
class UserInput;

/// Holds the completion and failure displays and connects the full-screen input relay to the
/// game manager.
class UIManager : public engine::Component {
public:
    void Initialize(GameManager* gameManager);
    void SetActiveLevelComplete(bool active);
    void SetActiveLevelFailed(bool active);
    void ShowLevelComplete();
    void ShowLevelFailed();

    engine::AnimationPlayer* LevelCompleteAnimation() const { return levelCompleteAnimation.get(); }
    engine::AnimationPlayer* LevelFailedAnimation() const { return levelFailedAnimation.get(); }

    static void Reflect(engine::Reflector<UIManager>& r);

private:
    engine::Ref<UserInput> userInput;
    engine::Ref<engine::AnimationPlayer> levelCompleteAnimation;
    engine::Ref<engine::AnimationPlayer> levelFailedAnimation;
    engine::Ref<engine::AudioSource> levelCompleteSound;  // the chime, with the display
    engine::Ref<GameManager> gameManager;
};

}  // namespace NewGame
