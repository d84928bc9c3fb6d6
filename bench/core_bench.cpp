// Frame loop overhead and object copying, each against a baseline doing the same work by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Comparison.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

using namespace engine;

namespace {

constexpr int kComponents = 10000;

class Idle : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Tagged : public Component {
public:
    float value = 1;
    Ref<Transform> link;
    static void Reflect(Reflector<Tagged>& r) {
        r.Field("value", &Tagged::value).Field("link", &Tagged::link);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Idle, engine::Component)
ENGINE_REGISTER_COMPONENT(Tagged, engine::Component)

// A whole engine frame (no fixed step due) with 10,000 components that only count, against the
// baseline: the Update calls of another 10,000 such components through a plain vector. The two
// alternate within each iteration, each going first in turn, so both see the same machine and
// neither gains from running after the other; the ratio is the median over iterations.
static void BM_EngineFrameAgainstPlainLoop(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    // The plain loop calls the engine's own components, in the order the engine keeps them
    // (the order they started in): both loops touch the same memory, so neither gains from where
    // the heap happened to put its set, and only the loops themselves differ.
    std::vector<Component*> plain;
    for (int i = 0; i < kComponents; ++i)
        plain.push_back(GameObject::Create("idle")->AddComponent<Idle>());
    engine.Frame(0.001f);
    bench::Interleaved timing;
    for (auto _ : state) {
        timing.Round(
            [&] {
                engine.Frame(0.001f);  // stays under the fixed step: measures the loop itself
                benchmark::ClobberMemory();
            },
            [&] {
                for (Component* c : plain) c->Update();
                benchmark::ClobberMemory();
            });
    }
    state.counters["plain_us"] = timing.MedianBaselineSeconds() * 1e6;
    state.counters["engine_us"] = timing.MedianEngineSeconds() * 1e6;
    state.counters["median_ratio"] = timing.MedianRatio();
    bench::Report({"frame loop, 10k idle components vs a plain virtual loop (core_bench)",
                   timing.MedianRatio(), bench::Goal::AtMost, 1.1, "x",
                   "whole engine frames against the same Update calls through a plain vector, "
                   "alternating, each first in turn"});
}
BENCHMARK(BM_EngineFrameAgainstPlainLoop)->MinTime(1.0);

namespace {

// A 200-object tree: 20 branches of 9 leaves, each object with a component linking its parent.
std::unique_ptr<GameObject> BuildTree() {
    auto root = std::make_unique<GameObject>("root");
    for (int b = 0; b < 20; ++b) {
        auto branch = std::make_unique<GameObject>("branch");
        branch->AddComponent<Tagged>()->link = root->transform();
        for (int l = 0; l < 9; ++l) {
            auto leaf = std::make_unique<GameObject>("leaf");
            leaf->transform()->SetLocalPosition({static_cast<float>(l), 0, 0});
            leaf->AddComponent<Tagged>()->link = branch->transform();
            branch->AttachChild(std::move(leaf));
        }
        root->AttachChild(std::move(branch));
    }
    return root;
}

}  // namespace

static void BM_BuildTreeByHand(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = BuildTree();
        benchmark::DoNotOptimize(tree.get());
    }
}
BENCHMARK(BM_BuildTreeByHand);

static void BM_CloneTree(benchmark::State& state) {
    auto prototype = BuildTree();
    for (auto _ : state) {
        auto copy = CloneTree(*prototype);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CloneTree);

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
