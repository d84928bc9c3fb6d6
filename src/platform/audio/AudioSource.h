#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Plays clips from its object. Like every component it falls silent when its object is
/// deactivated or destroyed, so a sound meant to outlive its object belongs on another one.
class AudioSource : public Component {
public:
    static void Reflect(Reflector<AudioSource>& r);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1, applied while playing too
    bool loop = false;
    bool playOnAwake = false;  // plays each time the source is enabled

    /// Plays `clip` from its beginning, cutting off what this source's own Play started before.
    void Play();
    /// Stops everything this source plays, one-shots included.
    void Stop();
    /// Whether anything this source started still sounds.
    bool isPlaying() const;
    /// Plays `clip` once on top of whatever plays, at `volume` times `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what);

    VoiceId voice_ = 0;
    bool warnedNoClip_ = false;
};

}  // namespace engine
