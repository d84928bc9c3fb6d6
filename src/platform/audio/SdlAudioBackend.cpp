// The sound device backend: SDL pulls stereo float frames from our mixer on its audio thread.
#include <SDL.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"

namespace engine {

namespace {

constexpr int kWantedFrequency = 48000;
constexpr Uint16 kBufferFrames = 1024;  // about 21 ms: low latency without dropouts

// Shares one mixer between the game thread and SDL's audio thread. Calls that touch the mixer
// while the device runs go through Locked, which holds the lock SDL also holds during Pull.
class SdlAudioBackend final : public AudioBackend {
public:
    // Closing the device ends the callbacks, so it must happen before `mixer_` is destroyed. The
    // two checks let an object whose Open failed halfway clean up only what it acquired.
    ~SdlAudioBackend() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = kWantedFrequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &Pull;
        // Pull gets this raw pointer, so the object must stay at one address while the device is
        // open.
        want.userdata = this;
        // Devices open paused, so the mixer can take the real rate before the first pull.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        // Only the frequency may differ from what was asked for; SDL converts the rest, so Pull
        // can count on stereo floats. No lock is needed until the device is unpaused.
        mixer_ = Mixer(have.freq);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    const char* name() const override { return "device"; }

    void Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume,
               bool loop) override {
        Locked([&] { mixer_.Start(id, std::move(clip), volume, loop); });
    }
    void Stop(VoiceId id) override {
        Locked([&] { mixer_.Stop(id); });
    }
    void SetVolume(VoiceId id, float volume) override {
        Locked([&] { mixer_.SetVolume(id, volume); });
    }
    void SetLoop(VoiceId id, bool loop) override {
        Locked([&] { mixer_.SetLoop(id, loop); });
    }
    void SetPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }
    void Update() override {
        Locked([&] { mixer_.Reap(); });
    }

private:
    static void Pull(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlAudioBackend*>(self);
        // A stereo frame is 8 bytes, so 8192 bytes ask for 1024 frames. SDL already holds the
        // device lock here.
        backend->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
    }

    template <class F>
    void Locked(F&& f) {
        SDL_LockAudioDevice(device_);
        f();
        SDL_UnlockAudioDevice(device_);
    }

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    // The rate is provisional; Open replaces the mixer once the device reports its own.
    Mixer mixer_{kWantedFrequency};
};

}  // namespace

std::unique_ptr<AudioBackend> OpenDeviceAudioBackend(std::string& error) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace engine
