// Frame loop overhead and object copying, each against a baseline doing the same work by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// Baseline: the Update calls of the same 10,000 components through a plain vector.
static void BM_PlainVirtualLoop(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    std::vector<Component*> list;
    for (int i = 0; i < kComponents; ++i)
        list.push_back(GameObject::Create("idle")->AddComponent<Idle>());
    for (auto _ : state) {
        for (Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop);

// A whole engine frame (no fixed step due) with 10,000 components that only count.
static void BM_EngineFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    for (int i = 0; i < kComponents; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    engine.Frame(0.001f);
    for (auto _ : state) {
        engine.Frame(0.001f);  // stays under the fixed step: measures the loop itself
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EngineFrame);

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

BENCHMARK_MAIN();
