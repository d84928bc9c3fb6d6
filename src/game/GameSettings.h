#pragma once

#include "platform/serialize/DataAsset.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// Timings of the result displays and the record-mode switch, set in the settings asset.
class GameSettings : public engine::DataAsset<GameSettings> {
public:
    bool recordMode = false;
    float levelCompleteDelay = 1.0f;
    float levelCompleteDuration = 2.0f;
    float levelFailedDuration = 2.0f;

    bool RecordMode() const { return recordMode; }
    float LevelCompleteDelay() const { return levelCompleteDelay; }
    float LevelCompleteDuration() const { return levelCompleteDuration; }
    float LevelFailedDuration() const { return levelFailedDuration; }

    static void Reflect(engine::Reflector<GameSettings>& r);
};

}  // namespace NewGame
