// Queueing and draining analytics events, against building and dropping the same events bare.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "analytics/AdjustWrapper.h"
#include "analytics/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

// The replaced operator new below allocates with malloc, so its delete must free: once both are
// inlined, GCC reports that pairing as a mismatch it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

using Brisquel::HyperCasual::AdjustWrapper;
using Brisquel::HyperCasual::Analytics;
using Brisquel::HyperCasual::AnalyticsEvent;
using Brisquel::HyperCasual::AnalyticsUserProperty;
using Brisquel::HyperCasual::IFirebaseWrapper;

namespace {

std::atomic<size_t> g_allocations{0};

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

// Counting every allocation shows what queueing costs beyond the events themselves.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

// Baseline: each event built and dropped, which any queue must at least pay for.
static void BM_EventAlone(benchmark::State& state) {
    size_t before = 0, allocations = 0;
    for (auto _ : state) {
        before = g_allocations.load();
        for (int i = 0; i < kEvents; ++i) {
            AnalyticsEvent event(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
            benchmark::DoNotOptimize(&event);
        }
        allocations += g_allocations.load() - before;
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
        before = g_allocations.load();
        analytics.SetFirebase(nullptr);
        for (int i = 0; i < kEvents; ++i) {
            analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
        }
        analytics.SetFirebase(backend);
        analytics.ManualUpdate();
        allocations += g_allocations.load() - before;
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
        before = g_allocations.load();
        for (int i = 0; i < kEvents; ++i) {
            analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(i, i * 0.5));
        }
        allocations += g_allocations.load() - before;
    }
    ReportPerEvent(state, allocations);
}
BENCHMARK(BM_QueueAndDeliverAtOnce);

BENCHMARK_MAIN();
