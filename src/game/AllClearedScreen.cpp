/*
 * Shows and hides one object that a single button closes. Start ties the button's click to Hide
 * and then hides the object, so it begins out of sight. No separate flag is kept: Show and Hide
 * set the object's own active state, and IsShowing reads it back.
 */
#include "game/AllClearedScreen.h"

#include "game/MenuButton.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::AllClearedScreen, engine::Component)

namespace NewGame {

void AllClearedScreen::Reflect(engine::Reflector<AllClearedScreen>& r) {
    r.Field("screen", &AllClearedScreen::screen)
        .Field("playAgainButton", &AllClearedScreen::playAgainButton)
        .Field("fanfare", &AllClearedScreen::fanfare);
}

void AllClearedScreen::Start() {
    if (!screen || !playAgainButton)
        engine::Log::Warning(
            "AllClearedScreen \"{}\": no screen or no button; the table starts again at once",
            name());
    // The handler looks the component up through a Ref at each click, so a null result makes the
    // press do nothing.
    engine::Ref<AllClearedScreen> self(this);
    if (MenuButton* button = playAgainButton.get())
        button->onClick = [self] {
            if (AllClearedScreen* s = self.get()) s->Hide();
        };
    Hide();
}

void AllClearedScreen::Show() {
    // Without its button nobody could close it.
    if (!playAgainButton) return;
    if (engine::GameObject* s = screen.get()) s->SetActive(true);
    if (engine::AudioSource* sound = fanfare.get()) sound->Play();
}

void AllClearedScreen::Hide() {
    if (engine::GameObject* s = screen.get()) s->SetActive(false);
}

bool AllClearedScreen::IsShowing() const {
    const engine::GameObject* s = screen.get();
    // Without a screen this stays false, even after Show.
    return s && s->activeSelf();
}

}  // namespace NewGame
