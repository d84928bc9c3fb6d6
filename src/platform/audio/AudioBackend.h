#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace engine {

/// Where voices are heard: an audio device, or nowhere. Called on the game thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume,
                       bool loop) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetVolume(VoiceId id, float volume) = 0;
    virtual void SetLoop(VoiceId id, bool loop) = 0;
    virtual void SetPaused(bool paused) = 0;
    /// Once a frame: tidy up voices the device has finished.
    virtual void Update() {}
};

/// Plays nothing; headless runs and machines without a sound device use it.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void Start(VoiceId, std::shared_ptr<const AudioClip>, float, bool) override {}
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetLoop(VoiceId, bool) override {}
    void SetPaused(bool) override {}
};

/// Opens the default sound device through SDL; null with `error` set when there is none.
std::unique_ptr<AudioBackend> OpenDeviceAudioBackend(std::string& error);

}  // namespace engine
