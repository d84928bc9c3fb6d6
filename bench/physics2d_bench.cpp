// Cost of one fixed step of the 2D world: 1,000 dynamic circles dropped into a box, every contact
// callback delivered to a component on each circle, against raw Box2D stepping the same bodies
// with an empty contact listener. One iteration is a whole drop of kSteps steps (the circles
// fall, bounce and pile up); the ratio of the two is printed at the end.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {

constexpr int kCircles = 1000;
constexpr int kColumns = 40;
constexpr float kRadius = 0.25f;
constexpr float kSpacing = 0.7f;
constexpr float kBoxHalfWidth = 15;
constexpr float kBoxHeight = 40;
constexpr float kWall = 0.5f;
constexpr int kSteps = 250;
constexpr float kDt = 0.02f;
constexpr float kFriction = 0.3f;
constexpr float kBounciness = 0.5f;

b2Vec2 StartOf(int i) {
    float x = -kBoxHalfWidth + 1 + (i % kColumns) * kSpacing;
    float y = 2 + (i / kColumns) * kSpacing;
    return {x, y};
}

// Deterministic sideways and upward kicks so the circles do not fall in columns.
b2Vec2 KickOf(int i) {
    return {float((i * 37) % 11) - 5.f, float((i * 53) % 7)};
}

struct Wall {
    b2Vec2 center, halfSize;
};
const Wall kWalls[] = {{{0, -kWall}, {kBoxHalfWidth + kWall, kWall}},
                       {{-kBoxHalfWidth - kWall, kBoxHeight / 2}, {kWall, kBoxHeight / 2}},
                       {{kBoxHalfWidth + kWall, kBoxHeight / 2}, {kWall, kBoxHeight / 2}},
                       {{0, kBoxHeight + kWall}, {kBoxHalfWidth + kWall, kWall}}};

class EmptyListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override {}
    void EndContact(b2Contact*) override {}
};

// Raw Box2D: the same circles, walls, masses and materials.
void BM_RawBox2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        EmptyListener listener;
        world->SetContactListener(&listener);
        for (const Wall& w : kWalls) {
            b2BodyDef def;
            def.position = w.center;
            b2PolygonShape box;
            box.SetAsBox(w.halfSize.x, w.halfSize.y);
            world->CreateBody(&def)->CreateFixture(&box, 1);
        }
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1 / (b2_pi * kRadius * kRadius);  // mass 1, as the engine's bodies
        fixture.friction = kFriction;
        fixture.restitution = kBounciness;
        for (int i = 0; i < kCircles; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = StartOf(i);
            def.linearVelocity = KickOf(i);
            def.angularDamping = 0.05f;
            world->CreateBody(&def)->CreateFixture(&fixture);
        }
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world->Step(kDt, 8, 3);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(
        kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What a game component does with a contact: looks at the other party and the impact.
class ContactCounter : public engine::Component {
public:
    static inline long callbacks = 0;
    void OnCollisionEnter2D(const engine::Collision2D& c) override { Note(c); }
    void OnCollisionStay2D(const engine::Collision2D& c) override { Note(c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Note(c); }

private:
    void Note(const engine::Collision2D& c) {
        ++callbacks;
        benchmark::DoNotOptimize(c.gameObject());
        benchmark::DoNotOptimize(c.relativeVelocity());
    }
};

void BM_EngineWorld(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    long callbacks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        auto material = std::make_shared<engine::PhysicsMaterial2D>();
        material->friction = kFriction;
        material->bounciness = kBounciness;
        for (const Wall& w : kWalls) {
            engine::GameObject* o = engine::GameObject::Create("wall");
            o->transform()->SetPosition({w.center.x, w.center.y, 0});
            auto* box = o->AddComponent<engine::BoxCollider2D>();
            box->SetSize({2 * w.halfSize.x, 2 * w.halfSize.y});
        }
        for (int i = 0; i < kCircles; ++i) {
            engine::GameObject* o = engine::GameObject::Create("circle");
            b2Vec2 p = StartOf(i);
            o->transform()->SetPosition({p.x, p.y, 0});
            auto* rb = o->AddComponent<engine::Rigidbody2D>();
            auto* circle = o->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(kRadius);
            circle->SetSharedMaterial(material);
            o->AddComponent<ContactCounter>();
            b2Vec2 v = KickOf(i);
            rb->SetVelocity({v.x, v.y});
        }
        engine::Physics2DWorld& world = *engine::Physics2DWorld::Current();
        ContactCounter::callbacks = 0;
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) world.FixedStep(kDt);
        state.PauseTiming();
        callbacks += ContactCounter::callbacks;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(
        kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["callbacks/step"] = double(callbacks) / double(state.iterations() * kSteps);
}
BENCHMARK(BM_EngineWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the engine's time per step over raw Box2D's once both have run (the medians when the
// runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto raw = seconds_.find("BM_RawBox2D");
        auto ours = seconds_.find("BM_EngineWorld");
        if (raw != seconds_.end() && ours != seconds_.end() && raw->second > 0)
            std::printf("engine world / raw Box2D, per step: %.3f\n", ours->second / raw->second);
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
