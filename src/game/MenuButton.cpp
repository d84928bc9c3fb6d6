/*
 * Marks a pointer click as used, then plays the button's sound and runs its owner's callback,
 * skipping whichever of the two is not set.
 */
#include "game/MenuButton.h"

#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/PointerEventData.h"

ENGINE_REGISTER_COMPONENT(NewGame::MenuButton, engine::Component)

namespace NewGame {

void MenuButton::Reflect(engine::Reflector<MenuButton>& r) {
    r.Field("clickSound", &MenuButton::clickSound);
}

void MenuButton::OnPointerClick(engine::PointerEventData& eventData) {
    eventData.used = true;
    if (engine::AudioSource* sound = clickSound.get()) sound->Play();
    if (onClick) onClick();
}

}  // namespace NewGame
