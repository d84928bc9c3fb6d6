// Queueing and draining analytics events, against building and dropping the same events bare.
#include <benchmark/benchmark.h>

#include <memory>

#include "analytics/AdjustWrapper.h"
#include "analytics/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "support/AllocationCount.h"

using Brisquel::HyperCasual::AdjustWrapper;
using Brisquel::HyperCasual::Analytics;
using Brisquel::HyperCasual::AnalyticsEvent;
using Brisquel::HyperCasual::AnalyticsUserProperty;
using Brisquel::HyperCasual::IFirebaseWrapper;

namespace {

constexpr int kEvents = 100000;

// A backend that accepts everything and keeps nothing.
class NullBackend : public IFirebaseWrapper {
public:
    bool Initializing() const override { return false; }
    bool Ready() const override { return true; }
    void SendEvent(const AnalyticsEvent& event) override { benchmark::DoNotOptimize(&event); }
    void SendUserProperty(const AnalyticsUserProperty&) override {}
};

std::vector<Analytics::Param> LevelParams(int index, double playTime) {
    return {Analytics::Param("level_index", index), Analytics::Param("total_play_time", playTime)};
}

void ReportPerEvent(benchmark::State& state, size_t allocations) {
    double events = static_cast<double>(state.iterations()) * kEvents;
    state.counters["allocs/event"] = static_cast<double>(allocations) / events;
    state.counters["time/event"] = benchmark::Counter(
        kEvents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A wrapper on a live object, as the kit has it.
struct Scene {
    Scene() {
        engine::Log::SetConsoleEnabled(false);
        wrapper = engine::GameObject::Create("CpiKit")->AddComponent<AdjustWrapper>();
    }
    engine::Engine engine;
    AdjustWrapper* wrapper = nullptr;
};

}  // namespace

// Baseline: each event built and dropped, which any queue must at least pay for.
static void BM_EventAlone(benchmark::State& state) {
    size_t before = 0, allocations = 0;
    for (auto _ : state) {
        before = bench::AllocationCount();
        for (int i = 0; i < kEvents; ++i) {
            AnalyticsEvent event(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
            benchmark::DoNotOptimize(&event);
        }
        allocations += bench::AllocationCount() - before;
    }
    ReportPerEvent(state, allocations);
}
BENCHMARK(BM_EventAlone);

// No backend yet: every event waits in the queue, then one update delivers them all.
static void BM_QueueThenDrain(benchmark::State& state) {
    Scene scene;
    Analytics analytics{engine::Ref<AdjustWrapper>(scene.wrapper)};
    auto backend = std::make_shared<NullBackend>();
    size_t before = 0, allocations = 0;
    for (auto _ : state) {
        before = bench::AllocationCount();
        analytics.SetFirebase(nullptr);
        for (int i = 0; i < kEvents; ++i) {
            analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
        }
        analytics.SetFirebase(backend);
        analytics.ManualUpdate();
        allocations += bench::AllocationCount() - before;
    }
    ReportPerEvent(state, allocations);
}
BENCHMARK(BM_QueueThenDrain);

// A ready backend: each event is delivered as it is added.
static void BM_QueueAndDeliverAtOnce(benchmark::State& state) {
    Scene scene;
    Analytics analytics{engine::Ref<AdjustWrapper>(scene.wrapper)};
    analytics.SetFirebase(std::make_shared<NullBackend>());
    size_t before = 0, allocations = 0;
    for (auto _ : state) {
        before = bench::AllocationCount();
        for (int i = 0; i < kEvents; ++i) {
            analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
        }
        allocations += bench::AllocationCount() - before;
    }
    ReportPerEvent(state, allocations);
}
BENCHMARK(BM_QueueAndDeliverAtOnce);

BENCHMARK_MAIN();
