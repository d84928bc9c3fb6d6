// Breaking meshes and blocks, each against a baseline measured in the same run.
//
// BM_Break: MeshBreaker.Break of a sphere of about 2,000 triangles with cutCount 3 (seven cuts,
// eight pieces, each given a convex collider and a body), against one pass that classifies the
// mesh's vertices against the same seven planes (the least any cutter must do).
//
// BM_BlockBreakingFrame: a ball dropped onto a block that has taken two hits; the frame whose
// physics step breaks it (pieces get bodies and box colliders, the present is spawned) against
// the frame before it. Both frames are whole engine frames of 0.02 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "balls/BallBase.h"
#include "gimmicks/BlockWithFragments.h"
#include "gimmicks/MeshBreaker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace {

using Clock = std::chrono::steady_clock;
using math::Vec3;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The seven planes three levels of cuts use, as the baseline's work.
size_t Classify(const std::vector<Vec3>& vertices, const std::vector<Vec3>& normals) {
    size_t front = 0;
    for (Vec3 n : normals)
        for (Vec3 v : vertices) front += Vec3::Dot(v, n) >= 0;
    return front;
}

void BM_Break(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto e = std::make_unique<engine::Engine>();
    auto sphere = engine::primitives::Sphere(0.5f, 32, 32);
    auto cut = std::make_shared<engine::Material>();
    std::vector<Vec3> normals;
    for (int i = 0; i < 7; ++i) normals.push_back(Vec3{0.3f * i, 1, 0.2f}.Normalized());
    std::vector<double> breaks, classifies;
    for (auto _ : state) {
        engine::GameObject* pile = engine::GameObject::Create("Pile");
        engine::GameObject* o = engine::GameObject::Create("Target", pile->transform());
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(sphere);
        auto* renderer = o->AddComponent<engine::MeshRenderer>();
        engine::Random::InitState(3);
        auto t0 = Clock::now();
        MeshBreaker::Break({renderer}, cut, 3, {}, 10, 5, false);
        breaks.push_back(Seconds(t0));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(Classify(sphere->vertices(), normals));
        classifies.push_back(Seconds(t1));
        engine::Object::Destroy(pile);  // the pieces are the target's siblings
        e->RunFrames(1, 0.02f);
    }
    state.counters["triangles"] = static_cast<double>(sphere->triangleCount());
    state.counters["break_us"] = Median(breaks) * 1e6;
    state.counters["classify_us"] = Median(classifies) * 1e6;
    state.counters["break_over_classify"] = Median(breaks) / Median(classifies);
}
BENCHMARK(BM_Break)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_BlockBreakingFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto e = std::make_unique<engine::Engine>();
    auto block =
        engine::Resources::Load<engine::ObjectTemplate>("templates/BlockWithFragments.json");
    std::vector<double> breaking, before;
    for (auto _ : state) {
        engine::GameObject* parent = engine::GameObject::Create("Gimmicks");
        auto* b =
            engine::Instantiate(*block, {0, 0, 0}, math::Quat::Identity(), parent->transform())
                ->GetComponent<BlockWithFragments>();
        b->ManualStart();
        engine::GameObject* ballObject = engine::GameObject::Create("Ball");
        ballObject->transform()->SetPosition({0.1f, 1.2f, 0});
        ballObject->AddComponent<engine::Rigidbody2D>();
        ballObject->AddComponent<engine::CircleCollider2D>()->SetRadius(0.35f);
        auto* ball = ballObject->AddComponent<Ball_Normal>();
        ball->ManualStart();
        b->damageCount = 2;  // two hits taken: the next one breaks it
        double last = 0;
        for (int frame = 0; frame < 100 && !b->IsBroken(); ++frame) {
            auto t0 = Clock::now();
            e->RunFrames(1, 0.02f);
            double took = Seconds(t0);
            if (b->IsBroken()) {
                breaking.push_back(took);
                before.push_back(last);
            }
            last = took;
        }
        engine::Object::Destroy(parent);
        engine::Object::Destroy(ballObject);
        e->RunFrames(1, 0.02f);
    }
    state.counters["breaking_frame_us"] = Median(breaking) * 1e6;
    state.counters["frame_before_us"] = Median(before) * 1e6;
    state.counters["breaking_over_before"] = Median(breaking) / Median(before);
}
BENCHMARK(BM_BlockBreakingFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
