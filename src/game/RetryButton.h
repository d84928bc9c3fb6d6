#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/EventHandlers.h"

namespace NewGame {

class GameManager;

/// Binds a clickable picture to the game manager's retry request.
class RetryButton : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Reflect(engine::Reflector<RetryButton>& r);

private:
    engine::Ref<GameManager> gameManager;
};

}  // namespace NewGame
