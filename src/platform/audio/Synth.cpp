/*
 * Renders short sound effects from numeric descriptions. A patch lists layers, and Synthesize has
 * RenderLayer add each of them into one growing mono buffer, then scales the sum to the patch's
 * peak. Within a layer every sample passes from the oscillator through a low-pass filter and is
 * then shaped by gain and envelope. The functions in `sounds` only fill in patches and render
 * nothing; fields they don't name keep the defaults of SynthLayer and Envelope.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// `t` counts from the layer's start, after its delay. An attack of 0 skips the first branch, so
// nothing is divided by zero.
float EnvelopeAt(const Envelope& e, float duration, float t) {
    float level;
    if (t < e.attack) {
        level = t / e.attack;
    } else {
        // Exponential fall: about 99 % of the way to the sustain level after `decay`.
        float d = e.decay > 0 ? (t - e.attack) / e.decay : 100.f;
        // With sustain 0, half of `decay` brings the level to exp(-2.3), about 0.1. A decay of 0
        // makes d 100, which lands on the sustain level at once.
        level = e.sustain + (1 - e.sustain) * std::exp(-4.6f * d);
    }
    if (t > duration) {
        float r = e.release > 0 ? (t - duration) / e.release : 1.f;
        // The release multiplies the level the decay has reached, so it starts without a jump. It
        // falls as a square: halfway through, a quarter is left. A release of 0 cuts straight to
        // silence.
        level *= r >= 1 ? 0.f : (1 - r) * (1 - r);
    }
    return level;
}

// A small deterministic noise source, so rendered sounds never differ between runs.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The shift drops the low bits, which are the least random ones in this kind of generator.
        // The remaining 24 bits fit a float exactly and map to -1 up to just below 1.
        return float(state >> 8) / float(1u << 23) - 1.f;
    }
};

// `phase` counts cycles, not radians, and only its fraction matters: 3.25 reads the same point as
// 0.25.
float Oscillator(Waveform wave, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Waveform::Sine:
            return float(std::sin(kTwoPi * p));
        case Waveform::Triangle:
            // Rises from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, then falls back the same way.
            return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Waveform::Square:
            return p < 0.5 ? 1.f : -1.f;
        case Waveform::Saw:
            return float(2 * p - 1);
        case Waveform::Noise:
            // Ignores the phase, so pitch, glide and vibrato have no effect on noise layers;
            // `lowpassHz` is what colours them.
            return noise.Next();
    }
    return 0;
}

// Adds one layer to `out`, which may already hold others. The buffer grows when this layer ends
// later than those before it and never shrinks, so the longest layer sets the clip's length.
void RenderLayer(const SynthLayer& layer, int frequency, std::vector<float>& out) {
    const float fs = float(frequency);
    const size_t start = size_t(std::max(0.f, layer.delay) * fs);
    // The release comes on top of the duration: 0.08 s plus 0.02 s renders 0.1 s, about 4410
    // samples at 44100 Hz.
    const float length = std::max(0.f, layer.duration) + std::max(0.f, layer.envelope.release);
    const size_t count = size_t(length * fs);
    if (out.size() < start + count) out.resize(start + count, 0.f);
    // The lower bound keeps t / glide finite for a layer with no duration.
    const float glide = layer.glide > 0 ? layer.glide : std::max(layer.duration, 1e-3f);
    // The glide is even in musical pitch rather than in Hz. From 880 to 330 Hz the ratio is 0.375,
    // and the midpoint is 880 * sqrt(0.375), about 539 Hz, not 605. The floor of 1 Hz guards the
    // division.
    const float ratio = layer.endHz / std::max(layer.startHz, 1.f);
    // Smoothing factor of a one-pole low-pass. A 4000 Hz cutoff at 44100 Hz gives about 0.43, so
    // each sample moves 43 % of the way to the raw one. Without a filter the factor is 1 and the
    // raw signal passes unchanged.
    const float alpha =
        layer.lowpassHz > 0 ? 1 - std::exp(float(-kTwoPi) * layer.lowpassHz / fs) : 1.f;
    Noise noise{layer.noiseSeed};
    double phase = 0;
    float filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = float(i) / fs;
        float hz = layer.startHz * std::pow(ratio, std::min(t / glide, 1.f));
        // Twelve semitones double the frequency, so a depth of 1.2 swings the pitch between 2^-0.1
        // and 2^0.1, roughly 7 % either way.
        if (layer.vibratoHz > 0)
            hz *= std::exp2(layer.vibratoSemitones / 12.f *
                            std::sin(float(kTwoPi) * layer.vibratoHz * t));
        float raw = Oscillator(layer.wave, phase, noise);
        // The phase is summed step by step instead of computed as hz * t, so a changing pitch
        // bends the wave without jumps that would be heard as clicks.
        phase += double(hz) / double(fs);
        filtered += alpha * (raw - filtered);
        // The envelope comes after the filter, so the filter's own lag can't smear the fade-out.
        out[start + i] += filtered * layer.gain * EnvelopeAt(layer.envelope, layer.duration, t);
    }
}

}  // namespace

// Layer gains matter only relative to each other, because the sum is rescaled: a loudest sample of
// 1.4 with a peak of 0.7 halves everything. Doubling every gain would change nothing.
std::shared_ptr<AudioClip> Synthesize(const SynthPatch& patch, int frequency) {
    std::vector<float> samples;
    for (const SynthLayer& layer : patch.layers) RenderLayer(layer, frequency, samples);
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A patch without layers, or with silent ones, has no loudest sample to divide by and stays as
    // it is.
    if (loudest > 0)
        for (float& s : samples) s *= patch.peak / loudest;
    return std::make_shared<AudioClip>(patch.name, std::move(samples), 1, frequency);
}

namespace sounds {

// The sine drops by more than an octave in 50 ms and then holds 330 Hz. Its decay is nearly
// complete when the duration ends, so the release only tidies up the last trace.
SynthPatch Pop() {
    SynthLayer body{.startHz = 880,
                    .endHz = 330,
                    .glide = 0.05f,
                    .duration = 0.08f,
                    .envelope = {.attack = 0.002f, .decay = 0.07f, .release = 0.02f}};
    SynthLayer tick{.wave = Waveform::Noise,
                    .duration = 0.01f,
                    .gain = 0.3f,
                    .envelope = {.attack = 0.001f, .decay = 0.008f, .release = 0.005f},
                    .lowpassHz = 4000};
    return {"pop", {body, tick}, 0.7f};
}

// The pitch reaches 440 Hz after 0.12 s and stays there, while the 14 Hz vibrato goes on wobbling
// through the rest of the note and its release.
SynthPatch Boing() {
    SynthLayer spring{.wave = Waveform::Triangle,
                      .startHz = 160,
                      .endHz = 440,
                      .glide = 0.12f,
                      .duration = 0.3f,
                      .envelope = {.attack = 0.004f, .decay = 0.28f, .release = 0.08f},
                      .vibratoHz = 14,
                      .vibratoSemitones = 1.2f,
                      .lowpassHz = 2500};
    // Without a glide time the fall from 120 to 60 Hz takes the whole 0.06 s.
    SynthLayer thump{.startHz = 120,
                     .endHz = 60,
                     .duration = 0.06f,
                     .gain = 0.6f,
                     .envelope = {.attack = 0.002f, .decay = 0.05f, .release = 0.02f}};
    return {"boing", {spring, thump}, 0.7f};
}

// Both layers start together; the tone lasts 20 ms with its release and the noise 12 ms, so the
// clip is 20 ms long.
SynthPatch Click() {
    SynthLayer tone{.wave = Waveform::Square,
                    .startHz = 1800,
                    .endHz = 1200,
                    .duration = 0.015f,
                    .gain = 0.5f,
                    .envelope = {.attack = 0.001f, .decay = 0.012f, .release = 0.005f},
                    .lowpassHz = 6000};
    SynthLayer snap{.wave = Waveform::Noise,
                    .duration = 0.008f,
                    .gain = 0.4f,
                    .envelope = {.attack = 0.0005f, .decay = 0.006f, .release = 0.004f},
                    .lowpassHz = 8000,
                    .noiseSeed = 7};
    return {"click", {tone, snap}, 0.5f};
}

SynthPatch Chime() {
    // A bright major arpeggio (C6, G6, C7) with long, bell-like tails.
    SynthPatch patch{"chime", {}, 0.6f};
    const float notes[] = {1046.5f, 1568.f, 2093.f};
    // The notes start at 0, 0.07 and 0.14 s with gains 1, 0.8 and 0.6. They overlap, and the last
    // one ends at 0.14 + 0.6 + 0.15 = 0.89 s.
    for (int i = 0; i < 3; ++i) {
        SynthLayer bell{.startHz = notes[i],
                        .endHz = notes[i],
                        .delay = 0.07f * float(i),
                        .duration = 0.6f,
                        .gain = 1.f - 0.2f * float(i),
                        .envelope = {.attack = 0.003f, .decay = 0.55f, .release = 0.15f}};
        // Copied from the finished bell, so it shares that note's delay, duration and release. For
        // the first note it sounds at about 2888 Hz.
        SynthLayer shimmer = bell;
        shimmer.startHz = shimmer.endHz =
            notes[i] * 2.76f;  // an inharmonic overtone, as bells have
        shimmer.gain *= 0.15f;
        // Shorter than the bell's 0.55 s, so the overtone colours the strike and is gone while the
        // note still rings.
        shimmer.envelope.decay = 0.2f;
        patch.layers.push_back(bell);
        patch.layers.push_back(shimmer);
    }
    return patch;
}

// The crash lasts longest, 0.22 + 0.08 = 0.3 s, and so sets the clip's length. The crackle enters
// 20 ms late, just after the first burst.
SynthPatch Break() {
    SynthLayer crash{.wave = Waveform::Noise,
                     .duration = 0.22f,
                     .envelope = {.attack = 0.001f, .decay = 0.18f, .release = 0.08f},
                     .lowpassHz = 3500,
                     .noiseSeed = 3};
    SynthLayer thud{.startHz = 140,
                    .endHz = 45,
                    .glide = 0.12f,
                    .duration = 0.15f,
                    .gain = 0.9f,
                    .envelope = {.attack = 0.002f, .decay = 0.12f, .release = 0.05f}};
    SynthLayer crackle{.wave = Waveform::Square,
                       .startHz = 420,
                       .endHz = 180,
                       .delay = 0.02f,
                       .duration = 0.08f,
                       .gain = 0.25f,
                       .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.03f},
                       .lowpassHz = 2000};
    return {"break", {crash, thud, crackle}, 0.8f};
}

// The noise rises in 4 ms against 2 ms for the sine, so the low thump leads.
SynthPatch Shot() {
    SynthLayer whoomp{.startHz = 240,
                      .endHz = 70,
                      .glide = 0.1f,
                      .duration = 0.12f,
                      .envelope = {.attack = 0.002f, .decay = 0.1f, .release = 0.04f}};
    SynthLayer air{.wave = Waveform::Noise,
                   .duration = 0.1f,
                   .gain = 0.5f,
                   .envelope = {.attack = 0.004f, .decay = 0.08f, .release = 0.04f},
                   .lowpassHz = 1500,
                   .noiseSeed = 11};
    return {"shot", {whoomp, air}, 0.75f};
}

SynthPatch Bonk() {
    // A hollow knock, then a short falling "oof" with a wobble, as in a cartoon.
    SynthLayer knock{.startHz = 620,
                     .endHz = 300,
                     .glide = 0.04f,
                     .duration = 0.05f,
                     .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.02f}};
    // A sustain of 0.3 keeps this layer audible until its duration is up, where the other two
    // decay towards silence. It enters at 0.03 s, while the knock still sounds.
    SynthLayer oof{.wave = Waveform::Triangle,
                   .startHz = 330,
                   .endHz = 190,
                   .delay = 0.03f,
                   .duration = 0.22f,
                   .gain = 0.7f,
                   .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.3f, .release = 0.08f},
                   .vibratoHz = 9,
                   .vibratoSemitones = 0.6f,
                   .lowpassHz = 1400};
    SynthLayer thump{.wave = Waveform::Noise,
                     .duration = 0.03f,
                     .gain = 0.35f,
                     .envelope = {.attack = 0.001f, .decay = 0.025f, .release = 0.01f},
                     .lowpassHz = 900,
                     .noiseSeed = 5};
    return {"bonk", {knock, oof, thump}, 0.8f};
}

// Restarted every physics step while the paddles are held: its first 20 ms are a steady hum whose
// tones all complete whole cycles in 20 ms, so the restarts join without a click; once let go it
// fades out.
SynthPatch Flip() {
    // In 20 ms, 150 Hz completes 3 cycles and the 300 Hz buzz 6; a changed tone has to stay a
    // multiple of 50 Hz. Decay 0 with sustain 1 holds the level flat between the attack and 0.06
    // s, where the fade begins.
    SynthLayer hum{.startHz = 150,
                   .endHz = 150,
                   .duration = 0.06f,
                   .envelope = {.attack = 0.0005f, .decay = 0.0f, .sustain = 1, .release = 0.12f}};
    SynthLayer buzz{.wave = Waveform::Triangle,
                    .startHz = 300,
                    .endHz = 300,
                    .duration = 0.06f,
                    .gain = 0.35f,
                    .envelope = {.attack = 0.0005f, .decay = 0.0f, .sustain = 1, .release = 0.08f},
                    .lowpassHz = 1200};
    return {"flip", {hum, buzz}, 0.5f};
}

// Every stage below 2 gives the first crack. `depth` scales the pitches and the cutoff directly
// and the noise length inversely: stage 2 has a knock from 390 to 195 Hz, a 3900 Hz cutoff and
// 0.067 s of noise instead of 0.05 s.
SynthPatch Crack(int stage) {
    float depth = stage >= 2 ? 0.75f : 1.f;  // the second crack sounds lower and longer
    SynthLayer snap{.wave = Waveform::Noise,
                    .duration = 0.05f / depth,
                    .envelope = {.attack = 0.0005f, .decay = 0.04f, .release = 0.03f},
                    .lowpassHz = 5200 * depth,
                    .noiseSeed = 11u + static_cast<unsigned>(stage)};
    SynthLayer knock{.wave = Waveform::Triangle,
                     .startHz = 520 * depth,
                     .endHz = 260 * depth,
                     .glide = 0.05f,
                     .duration = 0.06f,
                     .gain = 0.6f,
                     .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.03f}};
    return {stage >= 2 ? "crack2" : "crack1", {snap, knock}, 0.75f};
}

// The rumble spans the whole 0.47 s, while the thud underneath slides down to 40 Hz within 0.2 s.
SynthPatch Crumble() {
    SynthLayer rumble{.wave = Waveform::Noise,
                      .duration = 0.35f,
                      .envelope = {.attack = 0.002f, .decay = 0.3f, .release = 0.12f},
                      .lowpassHz = 1400,
                      .noiseSeed = 21};
    SynthLayer thud{.startHz = 110,
                    .endHz = 40,
                    .glide = 0.2f,
                    .duration = 0.2f,
                    .gain = 0.9f,
                    .envelope = {.attack = 0.002f, .decay = 0.16f, .release = 0.06f}};
    // Has its own seed because equal seeds yield the same noise sequence, which would make this
    // layer a delayed copy of the rumble's source. The delay lets the first impact pass before the
    // lighter debris is heard.
    SynthLayer pebbles{.wave = Waveform::Noise,
                       .delay = 0.12f,
                       .duration = 0.18f,
                       .gain = 0.4f,
                       .envelope = {.attack = 0.001f, .decay = 0.15f, .release = 0.06f},
                       .lowpassHz = 4200,
                       .noiseSeed = 23};
    return {"crumble", {rumble, thud, pebbles}, 0.8f};
}

// The squeal climbs more than an octave in 70 ms. Its vibrato runs on through the release, about
// 4.5 swings in 0.25 s.
SynthPatch Shock() {
    // A startled cartoon yelp: a squeal that leaps up and wobbles, over a soft bump.
    SynthLayer yelp{
        .wave = Waveform::Square,
        .startHz = 520,
        .endHz = 1250,
        .glide = 0.07f,
        .duration = 0.16f,
        .gain = 0.55f,
        .envelope = {.attack = 0.004f, .decay = 0.12f, .sustain = 0.35f, .release = 0.09f},
        .vibratoHz = 18,
        .vibratoSemitones = 1.5f,
        .lowpassHz = 2600};
    SynthLayer bump{.startHz = 260,
                    .endHz = 110,
                    .glide = 0.06f,
                    .duration = 0.07f,
                    .gain = 0.8f,
                    .envelope = {.attack = 0.001f, .decay = 0.06f, .release = 0.03f}};
    return {"shock", {yelp, bump}, 0.75f};
}

// Builds every patch anew on each call, with Crack once per stage. The list is kept by hand, so a
// new sound has to be added here as well; the patch names in it are all different.
std::vector<SynthPatch> All() {
    return {Pop(),  Boing(), Click(),  Chime(),  Break(),   Shot(),
            Bonk(), Flip(),  Crack(1), Crack(2), Crumble(), Shock()};
}

}  // namespace sounds

}  // namespace engine
