/*
 * Builds in-memory sound clips from WAV files, falling back to a clip without samples when a file
 * is missing or cannot be read, so callers get a clip rather than null. Loading lets SDL decode
 * the file, converts the data to float in one or two channels at the file's own rate, and passes
 * it to the constructor, which enforces the limits on channels, rate and sample values for clips
 * made in code as well.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace engine {

namespace {

constexpr int kMinFrequency = 1000, kMaxFrequency = 384000;

std::shared_ptr<AudioClip> Damaged(const std::string& assetPath, std::string_view why) {
    Log::Warning("audio clip \"{}\" cannot be read ({}); it plays as silence", assetPath, why);
    return AudioClip::Silent(assetPath);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::clamp(frequency, kMinFrequency, kMaxFrequency)) {
    // Drops an incomplete last frame: 7 stereo samples become 6. It uses the clamped channel
    // count, which is never zero.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    // Out-of-range or broken samples would blow up the mix; keep them within -1..1.
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    // The rate has no audible effect, but it must be nonzero because length() divides by it.
    return std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, 1, 44100);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& file,
                                                   const std::string& assetPath) {
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &raw, &length))
        return Damaged(assetPath, SDL_GetError());
    // Frees SDL's buffer on every return from here on, including the failures below.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(raw, SDL_FreeWAV);
    if (spec.channels < 1 || spec.freq < kMinFrequency || spec.freq > kMaxFrequency)
        return Damaged(assetPath, "unsupported channel count or sample rate");
    // Convert to float at the file's own rate, folding anything beyond stereo down to stereo.
    int channels = std::min<int>(spec.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0)
        return Damaged(assetPath, SDL_GetError());
    // SDL converts in place and the data can grow: 1000 bytes of 16-bit mono become 2000 bytes of
    // float. The buffer must hold len_mult times the input.
    std::vector<Uint8> buffer(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(raw, raw + length, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return Damaged(assetPath, SDL_GetError());
    // len_cvt is set only by a conversion; data already in the target format keeps its original
    // length.
    size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    std::vector<float> samples(bytes / sizeof(float));
    // Copied bytewise because the buffer holds floats as raw bytes; a trailing part of a float was
    // cut off by the division above.
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(assetPath, std::move(samples), channels, spec.freq);
}

std::shared_ptr<AudioClip> AudioClip::LoadOrSilent(std::string_view assetPath) {
    if (auto clip = Resources::Load<AudioClip>(assetPath)) return clip;
    Log::Warning("audio clip \"{}\" is missing; a silent clip stands in", assetPath);
    return Silent(std::string(assetPath));
}

}  // namespace engine
