/*
 * Lets a component start, stop and query sounds by passing each request to the engine's
 * AudioSystem, which recognises the source by its object handle. The component itself remembers
 * just the voice its latest Play started, so that one can be replaced while one-shots carry on.
 * Enabling may start playback, and disabling ends everything the source started.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::AudioSource, engine::Component)

namespace engine {

namespace {

AudioSystem* System() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->System<AudioSystem>() : nullptr;
}

AudioSystem* ExistingSystem() {
    EngineCore* engine = EngineCore::Current();
    return engine ? engine->FindSystem<AudioSystem>() : nullptr;
}

}  // namespace

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

bool AudioSource::CanPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"{}\" is disabled and cannot {}", name(), what);
        return false;
    }
    return System() != nullptr;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioSystem* system = System();
    // Comes before the clip check, so calling Play after `clip` was cleared still silences the
    // previous sound.
    system->Stop(voice_);
    voice_ = 0;
    if (!clip) {
        // The missing clip was named when it failed to load; say once which source is mute.
        if (!warnedNoClip_)
            Log::Warning("audio source on \"{}\" has no clip; it stays silent", name());
        warnedNoClip_ = true;
        return;
    }
    // The scale is 1 because AudioSystem multiplies in `volume` itself. An empty clip gives back
    // 0, an id that Stop finds no voice for.
    voice_ = system->Play(this, clip, 1, loop, true);
}

void AudioSource::Stop() {
    voice_ = 0;
    // Goes by owner rather than by id, since the ids of one-shots are not kept.
    if (AudioSystem* system = ExistingSystem()) system->StopAllOf(this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = ExistingSystem();
    return system && system->AnyPlayingOf(this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!oneShot) {
        Log::Warning("audio source on \"{}\" was given no clip to play once", name());
        return;
    }
    System()->Play(this, std::move(oneShot), volumeScale, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
