/*
 * Hands the stored player choices to the engine as the component awakes.
 */
#include "game/PlayerSettingsOnStart.h"

#include "game/PlayerSettings.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::PlayerSettingsOnStart, engine::Component)

namespace NewGame {

void PlayerSettingsOnStart::Awake() {
    // Only reads the settings; nothing is written back.
    PlayerSettings::Apply();
}

}  // namespace NewGame
