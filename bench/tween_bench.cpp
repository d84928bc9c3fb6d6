// Per-frame cost of 10,000 running float tweens with a cubic ease, against a plain loop that
// computes the same eased values into the same floats. Prints the ratio and the allocations made
// per frame once the tweens run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "math/Easing.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/ValueTween.h"

namespace {

std::atomic<size_t> g_allocations{0};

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

// Counts every allocation of the program; kept out of line so the compiler pairs it with the
// matching deletes below.
[[gnu::noinline]] void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

// Baseline: the same values, advanced and eased by hand in plain arrays.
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

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

static void BM_PlainEasedLoop(benchmark::State& state) {
    PlainLoop plain;
    for (auto _ : state) plain.Frame();
}
BENCHMARK(BM_PlainEasedLoop);

static void BM_TweenUpdate(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Tweens tweens;
    const size_t allocationsBefore = g_allocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        tweens.Frame();
        ++frames;
    }
    const size_t allocations = g_allocations.load() - allocationsBefore;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TweenUpdate);

// Both, one frame of each in turn, so that a busy machine slows them alike: the ratio to aim at.
static void BM_TweenOverPlain(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    PlainLoop plain;
    Tweens tweens;
    std::chrono::steady_clock::duration plainTime{}, tweenTime{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        plain.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        tweens.Frame();
        const auto t2 = std::chrono::steady_clock::now();
        plainTime += t1 - t0;
        tweenTime += t2 - t1;
    }
    state.counters["ratio"] = Seconds(tweenTime) / Seconds(plainTime);
}
BENCHMARK(BM_TweenOverPlain);

namespace {

// Keeps the counters of the runs so that the verdict can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto it = run.counters.find("allocs_per_frame");
            if (it != run.counters.end()) allocationsPerFrame = it->second.value;
            it = run.counters.find("ratio");
            if (it != run.counters.end()) ratio = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio = -1;
    double allocationsPerFrame = -1;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.ratio >= 0) {
        std::printf("tween update / plain loop: %.2f (aim: 2 or less)\n", reporter.ratio);
    }
    if (reporter.allocationsPerFrame >= 0) {
        std::printf("allocations per frame once running: %.0f (aim: 0)\n",
                    reporter.allocationsPerFrame);
    }
    benchmark::Shutdown();
    return 0;
}
