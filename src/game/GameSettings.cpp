/*
 * Registers the game settings as a loadable data asset and binds each setting to its field name.
 */
#include "game/GameSettings.h"

#include "platform/serialize/FieldsAsset.h"

// Explicit instantiation: the asset template's members for this type are compiled here.
template class engine::DataAsset<NewGame::GameSettings>;

namespace NewGame {

void GameSettings::Reflect(engine::Reflector<GameSettings>& r) {
    r.Field("recordMode", &GameSettings::recordMode)
        .Field("levelCompleteDelay", &GameSettings::levelCompleteDelay)
        .Field("levelCompleteDuration", &GameSettings::levelCompleteDuration)
        .Field("levelFailedDuration", &GameSettings::levelFailedDuration);
}

}  // namespace NewGame
