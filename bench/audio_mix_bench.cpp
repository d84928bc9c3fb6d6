// The mixer's cost per device buffer: 32 voices resampled from 44.1 kHz into a 48 kHz stereo
// buffer of 1024 frames, against a bare loop doing the same interpolation over the same samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

constexpr int kVoices = 32, kFrames = 1024, kClipRate = 44100, kOutRate = 48000;

std::shared_ptr<const engine::AudioClip> TestClip() {
    std::vector<float> samples(kClipRate * 10);  // long enough never to end inside the run
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    return std::make_shared<engine::AudioClip>("bench", std::move(samples), 1, kClipRate);
}

void BM_Mixer(benchmark::State& state) {
    auto clip = TestClip();
    engine::Mixer mixer(kOutRate);
    for (engine::VoiceId id = 1; id <= kVoices; ++id) mixer.Start(id, clip, 0.5f, true);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_BareLoop(benchmark::State& state) {
    auto clip = TestClip();
    const float* samples = clip->samples().data();
    const size_t length = clip->frameCount();
    std::vector<double> positions(kVoices, 0.0);
    std::vector<float> out(kFrames * 2);
    const double step = double(kClipRate) / kOutRate;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.f);
        for (double& pos : positions) {
            for (int i = 0; i < kFrames; ++i) {
                if (pos >= double(length)) pos -= double(length);
                size_t a = size_t(pos), b = a + 1 < length ? a + 1 : 0;
                float t = float(pos - double(a));
                float s = (samples[a] + (samples[b] - samples[a]) * t) * 0.5f;
                out[size_t(i) * 2] += s;
                out[size_t(i) * 2 + 1] += s;
                pos += step;
            }
        }
        for (float& s : out) s = std::clamp(s, -1.f, 1.f);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_BareLoop);
BENCHMARK(BM_Mixer);
BENCHMARK_MAIN();
