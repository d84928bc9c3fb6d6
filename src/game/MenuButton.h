#pragma once

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/EventHandlers.h"

namespace NewGame {

/// A clickable user-interface picture: a click plays its click sound and runs what the screen
/// that owns the button gave it. On an object with another click handler (the retry button) it
/// only adds the sound.
class MenuButton : public engine::Component, public engine::IPointerClickHandler {
public:
    /// On an object that stays active: a sound stops with its object, and buttons hide menus.
    engine::Ref<engine::AudioSource> clickSound;
    std::function<void()> onClick;

    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Reflect(engine::Reflector<MenuButton>& r);
};

}  // namespace NewGame
