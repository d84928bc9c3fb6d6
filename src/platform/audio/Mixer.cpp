/*
 * Mixes voices by adding each one into a cleared stereo buffer, then applying the master volume
 * and clipping. Every voice carries its own fractional read position, which MixInto advances by
 * the ratio of clip rate to output rate. A one-shot that runs out is flagged `done` and skipped
 * from then on, until Reap erases it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace engine {

void Mixer::Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    // MixInto reads at least one frame of a looping clip, so an empty one must not get in.
    if (!clip || clip->empty()) return;
    voices_.push_back({id, std::move(clip), 0.0, volume, loop, false});
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::Stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = volume;
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->loop = loop;
}

bool Mixer::Playing(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [id](const Voice& v) { return v.id == id && !v.done; });
}

void Mixer::Reap() {
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.f);
    for (Voice& v : voices_)
        if (!v.done) MixVoice(v, out, frames);
    // Clips after summing: two voices at 0.8 add up to 1.6 and come out as 1 at full master
    // volume.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master_, -1.f, 1.f);
}

namespace {

// One voice into the stereo buffer; returns false once a one-shot has run out. Split by channel
// count so the inner loop has no per-sample channel branch.
template <int Channels>
bool MixInto(const float* samples, size_t length, double step, float volume, bool loop,
             double& position, float* out, int frames) {
    double pos = position;
    const double end = double(length);
    bool playing = true;
    for (int i = 0; i < frames; ++i) {
        if (pos >= end) {
            if (!loop) {
                playing = false;
                break;
            }
            // Subtracting the length instead of resetting to 0 keeps the fraction, so position
            // 100.4 in a 100-frame loop goes on at 0.4.
            pos -= end;
        }
        // Linear interpolation between neighbouring frames; the last one wraps when looping.
        size_t a = size_t(pos);
        // The last frame of a one-shot is its own neighbour, so it is held rather than read past
        // the end.
        size_t b = a + 1 < length ? a + 1 : (loop ? 0 : a);
        // Position 10.25 gives frame 10 and t = 0.25, so samples 0.2 and 0.6 blend to 0.3.
        float t = float(pos - double(a));
        for (int c = 0; c < 2; ++c) {
            int source = Channels == 1 ? 0 : c;
            float sa = samples[a * Channels + size_t(source)];
            float sb = samples[b * Channels + size_t(source)];
            out[i * 2 + c] += (sa + (sb - sa) * t) * volume;
        }
        pos += step;
    }
    position = pos;
    return playing;
}

}  // namespace

void Mixer::MixVoice(Voice& v, float* out, int frames) const {
    const AudioClip& clip = *v.clip;
    // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device advances by 0.91875.
    const double step = double(clip.frequency()) / double(outputFrequency_);
    auto mix = clip.channels() == 1 ? &MixInto<1> : &MixInto<2>;
    if (!mix(clip.samples().data(), clip.frameCount(), step, v.volume, v.loop, v.position, out,
             frames))
        v.done = true;
}

}  // namespace engine
