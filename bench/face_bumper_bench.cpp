// The face bumpers' per-frame cost against a bare loop doing the same arithmetic on plain arrays.
// The playfield: 20 face bumpers (the shipped template, their solid circles switched off so that
// the balls pass through) in a walled box with 200 balls drifting without gravity through their
// trigger areas. Each iteration steps the world one frame (not timed), copies what the bumpers
// see into plain arrays, then times, in turn:
//   plain:   for each bumper, the nearest of its balls by 3D distance (earliest wins a tie), the
//            look rotation towards it (or the camera) and the spherical step towards that;
//   bumpers: FaceBumper::ManualUpdate of the 20 bumpers, which does the same through the engine's
//            references and transforms, pruning gone balls in place.
// The ratio is the median over iterations; allocations are counted inside ManualUpdate only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "gimmicks/FaceBumper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/AllocationCount.h"

namespace {

using Clock = std::chrono::steady_clock;
using math::Quat;
using math::Vec3;

constexpr int kBumpers = 20;
constexpr int kBalls = 200;
constexpr float kStep = 0.02f;
constexpr Vec3 kCamera{0, 0, -20};

void Wall(float x, float y, float w, float h) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetPosition({x, y, 0});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({w, h});
}

// What one bumper sees this frame, as plain numbers.
struct PlainBumper {
    Vec3 position;
    Quat rotation;
    size_t firstBall = 0, ballCount = 0;
};

// The bumpers' arithmetic on plain arrays: nearest target, look rotation, spherical step.
void PlainLookAt(std::vector<PlainBumper>& bumpers, const std::vector<Vec3>& targets,
                 const std::vector<Vec3>& ballPositions, float fraction) {
    for (PlainBumper& b : bumpers) {
        Vec3 target = kCamera;
        float nearest = 0;
        for (size_t i = b.firstBall; i < b.firstBall + b.ballCount; ++i) {
            float d = Vec3::Distance(ballPositions[i], b.position);
            if (i == b.firstBall || d < nearest) {
                nearest = d;
                target = targets[i];
            }
        }
        Vec3 direction = target - b.position;
        if (direction.SqrLength() < 1e-12f) continue;
        b.rotation = Quat::Slerp(b.rotation, Quat::LookRotation(direction, Vec3::Up()), fraction);
    }
}

void BM_FaceBumpersLookingAround(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>()->transform()->SetPosition(
        kCamera);
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("templates/FaceBumper.json");
    std::vector<FaceBumper*> bumpers;
    for (int i = 0; i < kBumpers; ++i) {
        Vec3 at{-8.f + 4.f * static_cast<float>(i % 5), -6.f + 4.f * static_cast<float>(i / 5), 0};
        engine::GameObject* o = engine::Instantiate(*tpl, at, Quat::Identity());
        std::vector<engine::CircleCollider2D*> circles;
        o->GetComponents(circles);
        for (engine::CircleCollider2D* circle : circles)
            if (!circle->isTrigger()) circle->SetEnabled(false);  // balls pass through
        bumpers.push_back(o->GetComponent<FaceBumper>());
        bumpers.back()->ManualStart();
    }
    Wall(0, -9, 22, 0.5f);
    Wall(0, 9, 22, 0.5f);
    Wall(-11, 0, 0.5f, 18);
    Wall(11, 0, 0.5f, 18);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-10, 10), up(-8, 8), speed(-4, 4);
    for (int i = 0; i < kBalls; ++i) {
        engine::GameObject* o = engine::GameObject::Create("Ball");
        o->transform()->SetPosition({across(random), up(random), 0});
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);
        body->SetVelocity({speed(random), speed(random)});
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
        auto* ball = o->AddComponent<Ball_Normal>();
        ball->positionResetThreshold = 1000;
        ball->beLookedAtOffset = {0, 0, -4};
        ball->ManualStart();
    }
    engine.RunFrames(10, kStep);

    std::vector<PlainBumper> plain(kBumpers);
    std::vector<Vec3> targets, positions;
    targets.reserve(kBalls * kBumpers);
    positions.reserve(kBalls * kBumpers);
    std::vector<double> ratios;
    double plainSeconds = 0, bumperSeconds = 0;
    size_t allocations = 0, ballsInReach = 0;
    for (auto _ : state) {
        engine.Frame(kStep);
        targets.clear();
        positions.clear();
        for (size_t b = 0; b < bumpers.size(); ++b) {
            plain[b].position = bumpers[b]->transform()->position();
            plain[b].rotation = bumpers[b]->transform()->rotation();
            plain[b].firstBall = targets.size();
            for (const auto& ball : bumpers[b]->TriggeredBalls()) {
                positions.push_back(ball->transform()->position());
                targets.push_back(positions.back() + ball->beLookedAtOffset);
            }
            plain[b].ballCount = targets.size() - plain[b].firstBall;
        }
        ballsInReach += targets.size();

        Clock::time_point start = Clock::now();
        PlainLookAt(plain, targets, positions, engine::Time::deltaTime() * 5);
        benchmark::ClobberMemory();
        Clock::time_point middle = Clock::now();
        size_t before = bench::AllocationCount();
        for (FaceBumper* b : bumpers) b->ManualUpdate();
        benchmark::ClobberMemory();
        Clock::time_point end = Clock::now();
        allocations += bench::AllocationCount() - before;
        benchmark::DoNotOptimize(plain.data());

        double p = std::chrono::duration<double>(middle - start).count();
        double e = std::chrono::duration<double>(end - middle).count();
        plainSeconds += p;
        bumperSeconds += e;
        ratios.push_back(e / p);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    double n = static_cast<double>(ratios.size());
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["bumpers_us"] = bumperSeconds / n * 1e6;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["balls_in_reach_per_frame"] = static_cast<double>(ballsInReach) / n;
    std::printf(
        "face bumpers %.2f us/frame, plain loop %.2f us/frame: median ratio %.2f; %.2f "
        "allocations/frame; %.0f balls in reach of a bumper per frame\n",
        bumperSeconds / n * 1e6, plainSeconds / n * 1e6, ratios[ratios.size() / 2],
        static_cast<double>(allocations) / n, static_cast<double>(ballsInReach) / n);
}
BENCHMARK(BM_FaceBumpersLookingAround)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
