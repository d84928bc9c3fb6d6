/*
 * Forwards a click to the game manager's OnRetryButton, or logs a warning under the component's
 * name when the reflected reference yields no manager.
 */
#include "game/RetryButton.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/PointerEventData.h"

ENGINE_REGISTER_COMPONENT(NewGame::RetryButton, engine::Component)

namespace NewGame {

void RetryButton::Reflect(engine::Reflector<RetryButton>& r) {
    r.Field("gameManager", &RetryButton::gameManager);
}

void RetryButton::OnPointerClick(engine::PointerEventData& eventData) {
    // Set before the manager is looked up, so the click is used up in both cases.
    eventData.used = true;
    if (GameManager* manager = gameManager.get()) {
        manager->OnRetryButton();
    } else {
        engine::Log::Warning("RetryButton \"{}\": no game manager is set", name());
    }
}

}  // namespace NewGame
