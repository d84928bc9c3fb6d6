#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

class MenuButton;

/// The screen shown once the last level of the table is completed, before the table starts
/// again from its first level: it stays until the player presses its button.
class AllClearedScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> screen;  // what is shown and hidden
    engine::Ref<MenuButton> playAgainButton;
    engine::Ref<engine::AudioSource> fanfare;

    void Show();
    void Hide();
    bool IsShowing() const;

    static void Reflect(engine::Reflector<AllClearedScreen>& r);

protected:
    void Start() override;
};

}  // namespace NewGame
