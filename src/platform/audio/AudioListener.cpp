/*
 * Reads and sets the audio system's master volume; reading without an engine or audio system gives
 * 1, while setting goes through the required engine core.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineCore.h"

namespace engine {

float AudioListener::volume() {
    EngineCore* engine = EngineCore::Current();
    AudioSystem* audio = engine ? engine->FindSystem<AudioSystem>() : nullptr;
    return audio ? audio->masterVolume() : 1.f;
}

void AudioListener::SetVolume(float volume) {
    EngineCore::Require("AudioListener").System<AudioSystem>().SetMasterVolume(volume);
}

}  // namespace engine
