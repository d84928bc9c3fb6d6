#pragma once

#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// Brings the engine in line with the player's stored choices (sound, motion, colours) when its
/// scene starts: for scenes that show game objects without the game's Main, such as the gallery
/// of gimmick kinds.
class PlayerSettingsOnStart : public engine::Component {
public:
    static void Reflect(engine::Reflector<PlayerSettingsOnStart>&) {}

protected:
    void Awake() override;
};

}  // namespace NewGame
