/*
 * Keeps the game's own list of playing voices beside the backend's, the two joined by voice id.
 * Play adds a voice to both; BeginFrame ages the list and drops voices that have run out or lost
 * their owner; EndFrame sends on the volume and loop changes made in between. The backend is
 * created on first need, so a voice in the list implies that `backend_` is set.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/runtime/Application.h"

namespace engine {

namespace {

// NaN and both infinities become 0. std::clamp would let NaN through, and since NaN differs from
// itself, EndFrame would then send the volume again every frame.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

}  // namespace

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

AudioBackend& AudioSystem::Backend() {
    // The device opens with the first sound, so engines that never play one never open it.
    if (backend_) return *backend_;
    if (!Application::isHeadless()) {
        std::string error;
        backend_ = OpenDeviceAudioBackend(error);
        if (!backend_)
            Log::Warning("no sound device could be opened ({}); the game runs silent", error);
    }
    // The silent backend is kept like a real one, so a device that failed to open is not tried
    // again with each sound.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    return *backend_;
}

// A voice without a living owner counts as base volume 1. With a source at 0.5, a scale of 0.8 and
// a master of 0.5 the result is 0.2.
float AudioSystem::VolumeOf(const Voice& v) const {
    auto* owner = static_cast<const AudioSource*>(Object::Resolve(v.owner));
    float base = owner ? Clamp01(owner->volume) : 1.f;
    return base * v.volumeScale * masterVolume_;
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = Clamp01(volume);
}

VoiceId AudioSystem::Play(const AudioSource* owner, std::shared_ptr<const AudioClip> clip,
                          float volumeScale, bool loop, bool followOwnerLoop) {
    if (!clip || clip->empty()) return 0;
    Voice v{nextId_++,
            owner ? owner->Handle() : ObjectHandle{},
            std::move(clip),
            0.0,
            Clamp01(volumeScale),
            0,
            loop,
            followOwnerLoop && owner};
    v.appliedVolume = VolumeOf(v);
    Backend().Start(v.id, v.clip, v.appliedVolume, v.loop);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::Stop(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    // Needs no null check: a voice was found, and Play opens the backend before it lists one.
    backend_->Stop(id);
    voices_.erase(it);
}

void AudioSystem::StopAllOf(const AudioSource* owner) {
    ObjectHandle h = owner->Handle();
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != h) return false;
        backend_->Stop(v.id);
        return true;
    });
}

bool AudioSystem::AnyPlayingOf(const AudioSource* owner) const {
    ObjectHandle h = owner->Handle();
    return std::any_of(voices_.begin(), voices_.end(),
                       [h](const Voice& v) { return v.owner == h; });
}

void AudioSystem::BeginFrame() {
    // Time passes for every voice; one that has run its length is over. The device finishes
    // its own copy by itself, so nothing is cut short.
    double dt = Time::unscaledDeltaTime();
    std::erase_if(voices_, [this, dt](Voice& v) {
        if (v.owner.generation != 0 && !Object::IsAlive(v.owner)) {
            backend_->Stop(v.id);
            return true;
        }
        v.elapsed += dt;
        if (!v.loop) return v.elapsed >= double(v.clip->length());
        // Keeps `elapsed` inside the clip: 2.1 s into a 2 s loop becomes 0.1 s. If it kept
        // growing, switching `loop` off would end the voice on the next frame instead of at the
        // clip's end.
        v.elapsed = std::fmod(v.elapsed, double(v.clip->length()));
        return false;
    });
    if (backend_) backend_->Update();
}

void AudioSystem::EndFrame() {
    // Volume and loop changes made during the frame reach the playing voices.
    for (Voice& v : voices_) {
        float volume = VolumeOf(v);
        // Compares with what was last sent, so unchanged voices cost the backend no call.
        if (volume != v.appliedVolume) {
            v.appliedVolume = volume;
            backend_->SetVolume(v.id, volume);
        }
        if (!v.followOwnerLoop) continue;
        auto* owner = static_cast<const AudioSource*>(Object::Resolve(v.owner));
        if (owner && owner->loop != v.loop) {
            v.loop = owner->loop;
            backend_->SetLoop(v.id, v.loop);
        }
    }
}

// Null selects the silent backend. The voices keep their ids, so later Stop and SetVolume calls
// reach them in the new backend.
void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    for (const Voice& v : voices_) backend_->Start(v.id, v.clip, v.appliedVolume, v.loop);
}

}  // namespace engine
