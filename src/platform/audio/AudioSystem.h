#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource;

/// Keeps track of every voice that plays and hands them to the backend: the sound device in a
/// window, silence headless or when no device opens. Whether a voice still plays is worked out
/// from unscaled frame time, so it reads the same with and without a device.
class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    void BeginFrame() override;
    void EndFrame() override;

    /// Starts `clip` for `owner` (may be null); 0 when there is nothing to play. The owner's
    /// volume applies throughout; a `followOwnerLoop` voice also takes up changes of its loop flag.
    VoiceId Play(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float volumeScale,
                 bool loop, bool followOwnerLoop = false);
    void Stop(VoiceId id);
    void StopAllOf(const AudioSource* owner);
    bool AnyPlayingOf(const AudioSource* owner) const;
    size_t voiceCount() const { return voices_.size(); }

    /// Every voice's volume is multiplied by this (0..1): the listener's volume, 0 is silence.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    /// Pauses the device (the game keeps track of time as usual).
    void SetPaused(bool paused) {
        if (backend_) backend_->SetPaused(paused);
    }

    /// "device" or "silent"; opens the device if no sound has yet.
    const char* backendName() { return Backend().name(); }
    /// Swaps the backend; voices playing now go on in the new one from their start.
    void UseBackend(std::unique_ptr<AudioBackend> backend);

private:
    struct Voice {
        VoiceId id;
        ObjectHandle owner;
        std::shared_ptr<const AudioClip> clip;
        double elapsed;  // seconds since it started
        float volumeScale;
        float appliedVolume;
        bool loop;
        bool followOwnerLoop;
    };
    float VolumeOf(const Voice& v) const;
    AudioBackend& Backend();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float masterVolume_ = 1;
};

}  // namespace engine
