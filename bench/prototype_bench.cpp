// The guide-line prototype's per-frame work against bare baselines in the same run.
//
// Line rebuild: the guide line with 10 checkpoints rebuilt from its transforms (DrawLine, as each
// frame does), against a bare loop writing the same Catmull-Rom samples into buffers it reuses,
// and a bare loop that makes fresh arrays every time (control points, every segment, all points),
// as a rebuild from scratch would. Allocations are counted per rebuild.
//
// Controller move: one frame's walk of the character controller on a floor (a move across, then
// down onto the floor: two sweeps), against one raw Bullet convex sweep of the same capsule by the
// same step reaching the floor (a sweep that hits, as the move's downward one does).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CharacterController.h"
#include "platform/render/LineRenderer.h"
#include "prototype/GuidanceLine.h"
#include "support/AllocationCount.h"

namespace {}  // namespace

namespace {

using Clock = std::chrono::steady_clock;
using math::Vec3;
using Guide = GuidanceLine::GuidanceLine;

constexpr int kCheckpoints = 10;
constexpr int kSamples = 20;
constexpr int kRounds = 200;  // rebuilds or moves per timed batch

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

std::vector<Vec3> ControlPoints(float offset) {
    std::vector<Vec3> c;
    c.push_back({offset, 1, -30});
    for (int i = 0; i < kCheckpoints; ++i) c.push_back({i % 2 ? 1.f : -1.f, 1, -25.f + 5 * i});
    c.push_back({0, 1, 30});
    return c;
}

// The samples of one rebuild, all segments at the full count, joints stored once.
template <class Out>
void Sample(const std::vector<Vec3>& c, Out&& out) {
    for (size_t s = 0; s + 1 < c.size(); ++s) {
        Vec3 p0 = s == 0 ? c[0] : c[s - 1];
        Vec3 p3 = s + 2 < c.size() ? c[s + 2] : c[s + 1];
        for (int j = s == 0 ? 0 : 1; j < kSamples; ++j)
            out(s, Guide::CatmullRom(p0, c[s], c[s + 1], p3, float(j) / float(kSamples - 1)));
    }
}

void BM_GuideLineRebuild(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::GameObject* start = engine::GameObject::Create("Start");
    engine::GameObject* end = engine::GameObject::Create("End");
    engine::GameObject* lineObject = engine::GameObject::Create("Line");
    lineObject->AddComponent<engine::LineRenderer>();
    Guide* line = lineObject->AddComponent<Guide>();
    std::vector<Vec3> c = ControlPoints(0);
    start->transform()->SetPosition(c.front());
    end->transform()->SetPosition(c.back());
    line->startPoint = start->transform();
    line->endPoint = end->transform();
    for (int i = 0; i < kCheckpoints; ++i) {
        engine::GameObject* point = engine::GameObject::Create("CheckPoint");
        point->transform()->SetPosition(c[size_t(i) + 1]);
        line->checkPoints.emplace_back(point->transform());
    }
    engine.RunFrames(1, 1.f / 60);  // starts the line

    std::vector<Vec3> reused;
    double lineSeconds = 0, reusedSeconds = 0, freshSeconds = 0;
    size_t lineAllocations = 0, freshAllocations = 0, rounds = 0;
    float wiggle = 0;
    for (auto _ : state) {
        // The start moves a little each time, as a walking figure does.
        wiggle = wiggle > 1 ? 0 : wiggle + 0.01f;
        start->transform()->SetPosition({wiggle, 1, -30});
        c[0] = {wiggle, 1, -30};

        size_t allocationsBefore = bench::AllocationCount();
        auto t = Clock::now();
        for (int i = 0; i < kRounds; ++i) line->DrawLine();
        lineSeconds += Seconds(t);
        lineAllocations += bench::AllocationCount() - allocationsBefore;

        t = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            reused.clear();
            Sample(c, [&](size_t, Vec3 p) { reused.push_back(p); });
            benchmark::DoNotOptimize(reused.data());
        }
        reusedSeconds += Seconds(t);

        allocationsBefore = bench::AllocationCount();
        t = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            std::vector<Vec3> control(c);
            std::vector<std::vector<Vec3>> segments(control.size() - 1,
                                                    std::vector<Vec3>(kSamples));
            std::vector<Vec3> all;
            Sample(control, [&](size_t s, Vec3 p) {
                all.push_back(p);
                segments[s].back() = p;
            });
            benchmark::DoNotOptimize(all.data());
        }
        freshSeconds += Seconds(t);
        freshAllocations += bench::AllocationCount() - allocationsBefore;
        rounds += kRounds;
    }
    double n = double(rounds);
    state.counters["line_us"] = lineSeconds / n * 1e6;
    state.counters["bare_reused_us"] = reusedSeconds / n * 1e6;
    state.counters["bare_fresh_us"] = freshSeconds / n * 1e6;
    state.counters["line_over_bare_reused"] = lineSeconds / reusedSeconds;
    state.counters["fresh_over_bare_reused"] = freshSeconds / reusedSeconds;
    state.counters["line_allocations"] = double(lineAllocations) / n;
    state.counters["fresh_allocations"] = double(freshAllocations) / n;
    std::printf(
        "guide line, %d checkpoints, %zu points: rebuild %.2f us (%.2fx a bare loop into "
        "reused buffers, %.2f allocations); fresh arrays each time %.2fx (%.1f "
        "allocations)\n",
        kCheckpoints, line->AllPoints().size(), lineSeconds / n * 1e6, lineSeconds / reusedSeconds,
        double(lineAllocations) / n, freshSeconds / reusedSeconds, double(freshAllocations) / n);
}
BENCHMARK(BM_GuideLineRebuild)->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    engine::GameObject* figure = engine::GameObject::Create("Figure");
    figure->transform()->SetPosition({0, 1.02f, 0});
    auto* controller = figure->AddComponent<engine::CharacterController>();

    // The same floor and capsule in a bare Bullet world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape floorShape(btVector3(200, 0.5f, 200));
    btCollisionObject floorObject;
    floorObject.setCollisionShape(&floorShape);
    floorObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&floorObject);
    btCapsuleShape capsule(controller->radius, controller->height - 2 * controller->radius);

    const Vec3 walk{0.05f, -0.011f, 0.05f};  // one frame at 5 units a second, pressed down
    double moveSeconds = 0, sweepSeconds = 0;
    size_t rounds = 0;
    int grounded = 0;
    for (auto _ : state) {
        figure->transform()->SetPosition({0, 1.02f, 0});
        auto t = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            grounded += controller->Move(walk) != engine::CollisionFlags::None;
        moveSeconds += Seconds(t);

        btVector3 from(0, 1.02f, 0);
        t = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            // Reaching the floor, as the move's downward sweep does: a sweep that hits.
            btVector3 to = from + btVector3(walk.x, walk.y - controller->skinWidth, walk.z);
            btCollisionWorld::ClosestConvexResultCallback hit(from, to);
            world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), hit);
            benchmark::DoNotOptimize(hit.m_closestHitFraction);
            from.setX(to.x());
            from.setZ(to.z());
        }
        sweepSeconds += Seconds(t);
        rounds += kRounds;
    }
    double n = double(rounds);
    state.counters["move_us"] = moveSeconds / n * 1e6;
    state.counters["raw_sweep_us"] = sweepSeconds / n * 1e6;
    state.counters["move_over_raw_sweep"] = moveSeconds / sweepSeconds;
    state.counters["grounded_share"] = grounded / n;
    std::printf(
        "character controller: a walking move %.2f us, %.2fx one raw Bullet sweep of the "
        "same capsule (the move sweeps twice: across, then down)\n",
        moveSeconds / n * 1e6, moveSeconds / sweepSeconds);
}
BENCHMARK(BM_ControllerMove)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
