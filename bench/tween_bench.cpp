// Per-frame cost of 10,000 running float tweens with a cubic ease, against a plain loop that
// computes the same eased values into the same floats, frames of the two alternating. Prints the
// median ratio and the allocations made per frame once the tweens run.
#include <benchmark/benchmark.h>

#include <vector>

#include "Comparison.h"
#include "math/Easing.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/ValueTween.h"
#include "support/AllocationCount.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.f / 60.f;
constexpr math::Ease kEase = math::Ease::InOutCubic;

// Each value runs between its own ends over its own length, so the loops wrap at different frames.
struct Lane {
    float start, end, duration;
};

std::vector<Lane> MakeLanes() {
    std::vector<Lane> lanes;
    lanes.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        const float f = static_cast<float>(i);
        lanes.push_back({f * 0.01f, f * 0.01f + 5, 0.5f + static_cast<float>(i % 7) * 0.25f});
    }
    return lanes;
}

}  // namespace

namespace {

// Baseline: the same values, advanced and eased by hand in plain arrays.
struct PlainLoop {
    std::vector<Lane> lanes = MakeLanes();
    std::vector<float> values = std::vector<float>(kTweens, 0);
    std::vector<float> elapsed = std::vector<float>(kTweens, 0);

    void Frame() {
        for (size_t i = 0; i < lanes.size(); ++i) {
            const Lane& lane = lanes[i];
            float t = elapsed[i] + kFrame;
            if (t >= lane.duration) t -= lane.duration;
            elapsed[i] = t;
            values[i] =
                lane.start + (lane.end - lane.start) * math::Evaluate(kEase, t, lane.duration);
        }
        benchmark::ClobberMemory();
    }
};

// 10,000 endless float tweens writing into their floats.
struct Tweens {
    std::vector<Lane> lanes = MakeLanes();
    std::vector<float> values = std::vector<float>(kTweens, 0);
    engine::Engine engine;
    engine::tween::TweenManager& manager = engine.System<engine::tween::TweenSystem>().Manager();

    Tweens() {
        for (size_t i = 0; i < lanes.size(); ++i) {
            float* v = &values[i];
            *v = lanes[i].start;
            engine::tween::To([v] { return *v; }, [v](float x) { *v = x; }, lanes[i].end,
                              lanes[i].duration)
                .SetEase(kEase)
                .SetLoops(-1);
        }
        manager.Update(kFrame, kFrame);  // every tween reads its start
    }
    void Frame() {
        manager.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
};

}  // namespace

static void BM_PlainEasedLoop(benchmark::State& state) {
    PlainLoop plain;
    for (auto _ : state) plain.Frame();
}
BENCHMARK(BM_PlainEasedLoop);

static void BM_TweenUpdate(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Tweens tweens;
    const size_t allocationsBefore = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        tweens.Frame();
        ++frames;
    }
    const size_t allocations = bench::AllocationCount() - allocationsBefore;
    const double perFrame =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    bench::Report({"allocations per frame of 10k running tweens", perFrame, bench::Goal::AtMost, 0,
                   "", "every allocation of the process while the tweens run"});
}
BENCHMARK(BM_TweenUpdate);

// Both, one frame of each in turn, so that a busy machine slows them alike: the ratio to aim at.
static void BM_TweenOverPlain(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    PlainLoop plain;
    Tweens tweens;
    bench::Interleaved timing;
    for (auto _ : state) timing.Round([&] { tweens.Frame(); }, [&] { plain.Frame(); });
    state.counters["plain_us"] = timing.MedianBaselineSeconds() * 1e6;
    state.counters["tween_us"] = timing.MedianEngineSeconds() * 1e6;
    state.counters["median_ratio"] = timing.MedianRatio();
    bench::Report({"10k tweens vs a plain eased loop (tween_bench)", timing.MedianRatio(),
                   bench::Goal::AtMost, 1.3, "x",
                   "frames of 10k endless cubic float tweens against the same values eased in "
                   "plain arrays, alternating"});
}
BENCHMARK(BM_TweenOverPlain)->MinTime(1.0);

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
