#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

using VoiceId = uint32_t;

/// Adds up the playing voices into a stereo float buffer, resampling each clip to the output
/// rate. Not thread-safe by itself: the device backend locks around every call.
class Mixer {
public:
    /// Room for this many voices at once is made up front, so that starting a sound in play
    /// allocates nothing however late the audio thread marks voices finished.
    static constexpr size_t kReservedVoices = 256;

    explicit Mixer(int outputFrequency) : outputFrequency_(outputFrequency) {
        voices_.reserve(kReservedVoices);
    }

    void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    void SetLoop(VoiceId id, bool loop);
    void SetMasterVolume(float volume) { master_ = volume; }

    /// Fills `frames` stereo frames (2 floats each). Frees nothing: finished voices are only
    /// marked, so the audio thread never releases a clip.
    void Mix(float* out, int frames);
    /// Drops finished voices; call from the game thread.
    void Reap();
    bool Playing(VoiceId id) const;
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        double position;  // in clip frames
        float volume;
        bool loop;
        bool done;
    };
    Voice* Find(VoiceId id);
    void MixVoice(Voice& v, float* out, int frames) const;

    int outputFrequency_;
    float master_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace engine
