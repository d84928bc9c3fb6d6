// Cost of one fixed step of the 2D world: 1,000 dynamic circles dropped into a box, every contact
// callback delivered to a component on each circle, against raw Box2D stepping the same bodies
// with an empty contact listener. One round is a whole drop of kSteps steps for each (the circles
// fall, bounce and pile up), the two timed back to back; the figure is the median ratio. Both
// worlds are built alike down to the order of their shapes, so the two drops are the same
// simulation to the last bit: the benchmark checks that, else the ratio would compare different
// amounts of solver work.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Comparison.h"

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
#include "platform/physics2d/World2D.h"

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
constexpr float kWallFriction = 0.4f;  // the engine's default surface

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
struct RawDrop {
    std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    EmptyListener listener;

    RawDrop() {
        world->SetContactListener(&listener);
        for (const Wall& w : kWalls) {
            b2BodyDef def;
            def.position = w.center;
            // Corners in the order the engine's box gives them: Box2D's hull keeps that order.
            const b2Vec2 h = w.halfSize;
            const b2Vec2 corners[] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            b2PolygonShape box;
            box.Set(corners, 4);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1;
            fixture.friction = kWallFriction;
            world->CreateBody(&def)->CreateFixture(&fixture);
        }
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1;
        fixture.friction = kFriction;
        fixture.restitution = kBounciness;
        for (int i = 0; i < kCircles; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = StartOf(i);
            def.linearVelocity = KickOf(i);
            def.angularDamping = 0.05f;
            b2Body* body = world->CreateBody(&def);
            body->CreateFixture(&fixture);
            WeighOne(*body);
        }
    }
    // Mass 1 with the shape's inertia, worked out as the engine does.
    static void WeighOne(b2Body& body) {
        b2MassData md;
        body.GetMassData(&md);
        const float inertiaAtCenter = (md.I - md.mass * b2Dot(md.center, md.center)) / md.mass;
        md.mass = 1;
        md.I = inertiaAtCenter + b2Dot(md.center, md.center);
        body.SetMassData(&md);
    }
    void Run() {
        for (int s = 0; s < kSteps; ++s) world->Step(kDt, 8, 3);
    }
};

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

// The same drop through the engine, a counting component on every circle.
struct EngineDrop {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();

    EngineDrop() {
        auto material = std::make_shared<engine::PhysicsMaterial2D>();
        material->friction = kFriction;
        material->bounciness = kBounciness;
        // Objects are set up inactive and then switched on, so each shape enters Box2D once, at
        // its final size: Box2D's pair order, and with it the solve, then matches the raw world.
        for (const Wall& w : kWalls) {
            engine::GameObject* o = engine::GameObject::Create("wall");
            o->SetActive(false);
            o->transform()->SetPosition({w.center.x, w.center.y, 0});
            auto* box = o->AddComponent<engine::BoxCollider2D>();
            box->SetSize({2 * w.halfSize.x, 2 * w.halfSize.y});
            o->SetActive(true);
        }
        for (int i = 0; i < kCircles; ++i) {
            engine::GameObject* o = engine::GameObject::Create("circle");
            o->SetActive(false);
            b2Vec2 p = StartOf(i);
            o->transform()->SetPosition({p.x, p.y, 0});
            auto* rb = o->AddComponent<engine::Rigidbody2D>();
            auto* circle = o->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(kRadius);
            circle->SetSharedMaterial(material);
            o->AddComponent<ContactCounter>();
            b2Vec2 v = KickOf(i);
            rb->SetVelocity({v.x, v.y});
            o->SetActive(true);
        }
    }
    void Run() {
        engine::Physics2DWorld& world = *engine::Physics2DWorld::Current();
        for (int s = 0; s < kSteps; ++s) world.FixedStep(kDt);
    }
};

// Where the two worlds' circles ended, in their body lists' order; 0 when they are the same.
int CirclesApart(b2World& raw, b2World& ours) {
    std::vector<b2Vec2> rawEnds, ourEnds;
    for (b2Body* b = raw.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) rawEnds.push_back(b->GetPosition());
    for (b2Body* b = ours.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) ourEnds.push_back(b->GetPosition());
    if (rawEnds.size() != ourEnds.size()) return kCircles;
    int apart = 0;
    for (size_t i = 0; i < rawEnds.size(); ++i)
        apart += rawEnds[i].x != ourEnds[i].x || rawEnds[i].y != ourEnds[i].y;
    return apart;
}

// Each iteration builds both drops untimed, then runs the two back to back, in turn first.
void BM_EngineAgainstRawBox2D(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    bench::Interleaved timing;
    long callbacks = 0;
    int apart = 0;
    for (auto _ : state) {
        auto raw = std::make_unique<RawDrop>();
        auto ours = std::make_unique<EngineDrop>();
        ContactCounter::callbacks = 0;
        timing.Round([&] { ours->Run(); }, [&] { raw->Run(); });
        callbacks += ContactCounter::callbacks;
        apart = std::max(
            apart, CirclesApart(*raw->world, engine::Physics2DWorld::Current()->impl().world()));
        ours.reset();
        raw.reset();
    }
    const double perStep = double(callbacks) / double(timing.rounds() * kSteps);
    state.counters["engine_ms_per_drop"] = timing.MedianEngineSeconds() * 1e3;
    state.counters["raw_ms_per_drop"] = timing.MedianBaselineSeconds() * 1e3;
    state.counters["callbacks/step"] = perStep;
    state.counters["ratio"] = timing.MedianRatio();
    state.counters["circles_apart"] = apart;
    if (apart > 0)
        std::printf("warning: %d circles ended elsewhere than in raw Box2D: the drops differ\n",
                    apart);
    bench::Report({"2D step with contact callbacks, 1,000 circles", timing.MedianRatio(),
                   bench::Goal::AtMost, 1.05, "x",
                   "engine world stepping a 250-step drop with about " +
                       std::to_string(static_cast<int>(perStep)) +
                       " callbacks a step vs raw Box2D with an empty listener, the two in turn"});
}
BENCHMARK(BM_EngineAgainstRawBox2D)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
