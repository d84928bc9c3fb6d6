// Cost of one fixed step of the 2D world: 1,000 dynamic circles dropped into a box, every contact
// callback delivered to a component on each circle and every moved body written back into its
// transform, against raw Box2D stepping the same bodies two ways: as a game written straight on
// Box2D does (a listener notes contacts beginning and ending; after the step each circle's handler
// hears its enters, stays and exits and each moved body's pose goes into its entity), and with an
// empty listener, which does none of that work. One round is a whole drop of kSteps steps for
// each (the circles fall, bounce and pile up), the three timed back to back in turn; the figures
// are median ratios. The worlds are built alike down to the order of their shapes, so the drops
// are the same simulation to the last bit: the benchmark checks that, else the ratios would
// compare different amounts of solver work.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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

// The bare game's entity: what it keeps of a body, and whether it listens for contacts.
struct BareEntity {
    b2Vec2 position{0, 0};
    float angle = 0;
    bool listens = false;  // the circles do, the walls do not
};

// The bare game's handler: looks at the other party and the impact, as ContactCounter does.
long bareCallbacks = 0;
void BareHeard(const BareEntity* other, b2Vec2 relativeVelocity) {
    ++bareCallbacks;
    benchmark::DoNotOptimize(other);
    benchmark::DoNotOptimize(relativeVelocity);
}

BareEntity* EntityOf(b2Body* body) {
    return reinterpret_cast<BareEntity*>(body->GetUserData().pointer);
}

// Notes contacts beginning (with the velocities they met at) and ending during the step.
class NotingListener : public b2ContactListener {
public:
    struct Began {
        b2Contact* contact;
        b2Vec2 relativeVelocity;  // B's minus A's
        bool operator<(const Began& o) const { return contact < o.contact; }
    };
    std::vector<Began> began;
    std::vector<std::pair<b2Body*, b2Body*>> ended;

    void BeginContact(b2Contact* c) override {
        const b2Body* a = c->GetFixtureA()->GetBody();
        const b2Body* b = c->GetFixtureB()->GetBody();
        began.push_back({c, b->GetLinearVelocity() - a->GetLinearVelocity()});
    }
    void EndContact(b2Contact* c) override {
        ended.push_back({c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()});
    }
};

// Raw Box2D: the same circles, walls, masses and materials; with `asAGame`, the bare game's
// contact delivery and pose keeping after each step.
struct RawDrop {
    std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    EmptyListener emptyListener;
    NotingListener notingListener;
    std::vector<BareEntity> entities;
    bool asAGame = false;

    explicit RawDrop(bool game) : entities(std::size(kWalls) + kCircles), asAGame(game) {
        if (asAGame) {
            world->SetContactListener(&notingListener);
        } else {
            world->SetContactListener(&emptyListener);
        }
        size_t next = 0;
        for (const Wall& w : kWalls) {
            b2BodyDef def;
            def.position = w.center;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&entities[next++]);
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
            BareEntity& entity = entities[next++];
            entity.listens = true;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&entity);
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
        for (int s = 0; s < kSteps; ++s) {
            world->Step(kDt, 8, 3);
            if (asAGame) AfterStep();
        }
    }

private:
    // Each listening side hears the other: `v` is B's velocity minus A's.
    static void Tell(b2Body* a, b2Body* b, b2Vec2 v) {
        const BareEntity* ea = EntityOf(a);
        const BareEntity* eb = EntityOf(b);
        if (ea->listens) BareHeard(eb, v);
        if (eb->listens) BareHeard(ea, -v);
    }
    void AfterStep() {
        auto& began = notingListener.began;
        std::sort(began.begin(), began.end());
        for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            b2Body* a = c->GetFixtureA()->GetBody();
            b2Body* b = c->GetFixtureB()->GetBody();
            auto enter = std::lower_bound(began.begin(), began.end(), NotingListener::Began{c, {}});
            const bool entered = enter != began.end() && enter->contact == c;
            Tell(a, b,
                 entered ? enter->relativeVelocity
                         : b->GetLinearVelocity() - a->GetLinearVelocity());
        }
        for (const auto& [a, b] : notingListener.ended)
            Tell(a, b, b->GetLinearVelocity() - a->GetLinearVelocity());
        began.clear();
        notingListener.ended.clear();
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
            BareEntity& entity = *EntityOf(body);
            entity.position = body->GetPosition();
            entity.angle = body->GetAngle();
        }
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

// The three drops of a round timed back to back, which one goes first turning each round.
class ThreeWay {
public:
    template <class Engine, class Game, class Empty>
    void Round(Engine&& engine, Game&& game, Empty&& empty) {
        double seconds[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int which = (rounds_ + k) % 3;
            const auto start = std::chrono::steady_clock::now();
            if (which == 0) engine();
            if (which == 1) game();
            if (which == 2) empty();
            seconds[which] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++rounds_;
        engine_.push_back(seconds[0]);
        game_.push_back(seconds[1]);
        empty_.push_back(seconds[2]);
        againstGame_.push_back(seconds[0] / seconds[1]);
        againstEmpty_.push_back(seconds[0] / seconds[2]);
    }
    int rounds() const { return rounds_; }
    std::vector<double> engine_, game_, empty_, againstGame_, againstEmpty_;

private:
    int rounds_ = 0;
};

double Median(const std::vector<double>& v) {
    return bench::Interleaved::Median(v);
}

// Each iteration builds the three drops untimed, then runs them back to back, in turn first.
void BM_EngineAgainstRawBox2D(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ThreeWay timing;
    long callbacks = 0, rawCallbacks = 0;
    int apart = 0;
    for (auto _ : state) {
        auto empty = std::make_unique<RawDrop>(false);
        auto game = std::make_unique<RawDrop>(true);
        auto ours = std::make_unique<EngineDrop>();
        ContactCounter::callbacks = 0;
        bareCallbacks = 0;
        timing.Round([&] { ours->Run(); }, [&] { game->Run(); }, [&] { empty->Run(); });
        callbacks += ContactCounter::callbacks;
        rawCallbacks += bareCallbacks;
        b2World& ourWorld = engine::Physics2DWorld::Current()->impl().world();
        apart = std::max(
            {apart, CirclesApart(*empty->world, ourWorld), CirclesApart(*game->world, ourWorld)});
        ours.reset();
        game.reset();
        empty.reset();
    }
    const double perStep = double(callbacks) / double(timing.rounds() * kSteps);
    const double rawPerStep = double(rawCallbacks) / double(timing.rounds() * kSteps);
    state.counters["engine_ms_per_drop"] = Median(timing.engine_) * 1e3;
    state.counters["raw_game_ms_per_drop"] = Median(timing.game_) * 1e3;
    state.counters["raw_ms_per_drop"] = Median(timing.empty_) * 1e3;
    state.counters["callbacks/step"] = perStep;
    state.counters["raw_game_callbacks/step"] = rawPerStep;
    state.counters["ratio"] = Median(timing.againstGame_);
    state.counters["ratio_empty_listener"] = Median(timing.againstEmpty_);
    state.counters["circles_apart"] = apart;
    if (apart > 0)
        std::printf("warning: %d circles ended elsewhere than in raw Box2D: the drops differ\n",
                    apart);
    const std::string calls = std::to_string(static_cast<int>(perStep));
    bench::Report({"2D step with contact callbacks, 1,000 circles", Median(timing.againstGame_),
                   bench::Goal::AtMost, 1.05, "x",
                   "engine world stepping a 250-step drop with about " + calls +
                       " callbacks a step vs a game on raw Box2D delivering the same contacts "
                       "and keeping poses, the two in turn"});
    bench::Report({"2D step with contact callbacks vs an empty listener",
                   Median(timing.againstEmpty_), bench::Goal::Report, 0, "x",
                   "the same engine drop vs raw Box2D stepping with an empty listener: no "
                   "delivery, no poses kept"});
}
BENCHMARK(BM_EngineAgainstRawBox2D)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
