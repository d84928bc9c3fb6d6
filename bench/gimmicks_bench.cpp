// Cost against scale: whole frames of a busy playfield with 10, 100 and 500 balls, and in each
// the game's own code against the 2D physics step of the same frames. The playfield: a walled
// box with 20 gimmicks (10 bumpers, 5 trampolines, 5 accelerator fields) under a gimmick
// manager, the cannon, and the balls, made by duplicating one ball through the ball manager.
// Each frame is one fixed step of 0.02 s.
//
// Game code: the gimmick and ball managers' frame and physics steps and the cannon's frame step,
// timed around the calls. Baseline: the 2D world's step, timed from just before to just after it
// (its contact and trigger delivery, and so the gimmicks' handlers, count on the physics side).
// Allocations are counted during the game-code calls only.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Comparison.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "game/Level.h"
#include "gimmicks/GimmickManager.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/AllocationCount.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kWarmUpFrames = 50;

// Drives the managers and the cannon in place of the level and times them.
class TimedDriver final : public engine::Component {
public:
    engine::Ref<GimmickManager> gimmicks;
    engine::Ref<BallManager> balls;
    engine::Ref<PipeCannon> cannon;
    double seconds = 0;
    size_t allocations = 0;

    void FixedUpdate() override {
        Timed([this] {
            gimmicks->ManualFixedUpdate();
            balls->ManualFixedUpdate();
        });
    }
    void Update() override {
        Timed([this] {
            gimmicks->ManualUpdate();
            balls->ManualUpdate();
            cannon->ManualUpdate();
        });
    }

private:
    template <class F>
    void Timed(F&& work) {
        size_t before = bench::AllocationCount();
        Clock::time_point start = Clock::now();
        work();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        allocations += bench::AllocationCount() - before;
    }
};

std::string Gimmick(const char* kind, float x, float y, float degrees = 0) {
    return fmt::format(
        R"({{"template": "templates/{}.json", "position": [{}, {}, 0], "rotation": [0, 0, {}]}})",
        kind, x, y, degrees);
}

std::string Wall(float x, float y, float w, float h) {
    return fmt::format(
        R"({{"name": "Wall", "position": [{}, {}, 0], "components": [{{"type": "BoxCollider2D", "size": [{}, {}]}}]}})",
        x, y, w, h);
}

std::string PlayfieldJson() {
    std::string gimmicks;
    auto add = [&gimmicks](const std::string& g) {
        if (!gimmicks.empty()) gimmicks += ",";
        gimmicks += g;
    };
    for (int i = 0; i < 10; ++i)
        add(Gimmick("NormalBumper", -6.f + 3.f * float(i % 5), 6.f - 3.f * float(i / 5)));
    for (int i = 0; i < 5; ++i)
        add(Gimmick("Trampoline", -6.f + 3.f * float(i), -8.f, i % 2 ? 12.f : -12.f));
    for (int i = 0; i < 5; ++i)
        add(Gimmick("AcceleratorField", -6.f + 3.f * float(i), -3.f, i % 2 ? 30.f : -30.f));
    std::string walls = Wall(0, -10, 18, 0.5f) + "," + Wall(-8.5f, 2, 0.5f, 24) + "," +
                        Wall(8.5f, 2, 0.5f, 24) + "," + Wall(0, 14, 18, 0.5f);
    return fmt::format(R"({{"name": "Playfield", "components": [{{"type": "Level"}}], "children": [
        {{"name": "Gimmicks", "components": [{{"type": "GimmickManager"}}], "children": [{}]}},
        {{"name": "Balls", "components": [{{"type": "BallManager"}}], "children": [
            {{"name": "Ball", "position": [-7, 12, 0], "components": [{{"type": "Rigidbody2D"}},
                {{"type": "CircleCollider2D", "radius": 0.25}},
                {{"type": "Ball_Normal", "positionResetThreshold": 40}}]}}]}},
        {{"template": "templates/PipeCannon.json", "position": [0, 11, 0]}},
        {{"name": "Walls", "children": [{}]}}]}})",
                       gimmicks, walls);
}

void BM_PlayfieldFrame(benchmark::State& state) {
    const int ballCount = static_cast<int>(state.range(0));
    engine::Log::SetConsoleEnabled(false);
    auto engine = std::make_unique<engine::Engine>();
    auto tpl = engine::ObjectTemplate::FromJson(engine::Json::parse(PlayfieldJson()),
                                                "bench/playfield.json");
    engine::GameObject* playfield = engine::Instantiate(*tpl);
    engine->RunFrames(1, kStep);  // the level starts its managers

    auto* level = playfield->GetComponent<NewGame::Level>();
    auto* balls = playfield->GetComponentInChildren<BallManager>();
    auto* cannon = playfield->GetComponentInChildren<PipeCannon>();
    BallBase* first = balls->AllBalls()[0].get();
    for (int i = 1; i < ballCount; ++i) {
        BallBase* copy = balls->DuplicateBall(*first);
        copy->transform()->SetPosition(
            {-7.f + 0.55f * float(i % 26), 12.5f - 0.55f * float(i / 26), 0});
        copy->ManualStart();
    }
    level->SetEnabled(false);
    cannon->SetEnabled(false);
    auto* driver = engine::GameObject::Create("Driver")->AddComponent<TimedDriver>();
    driver->gimmicks = level->gimmickManagerRef();
    driver->balls = balls;
    driver->cannon = cannon;
    engine->RunFrames(kWarmUpFrames, kStep);

    driver->seconds = 0;
    driver->allocations = 0;
    const auto& physics = engine->System<engine::Physics2DWorld>();
    double physicsBefore = physics.stepSeconds();
    int64_t frames = 0;
    std::vector<double> frameSeconds;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine->Frame(kStep);
        frameSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        ++frames;
    }
    double physicsSeconds = physics.stepSeconds() - physicsBefore;
    double f = static_cast<double>(frames);
    const double frameUs = bench::Interleaved::Median(frameSeconds) * 1e6;
    const double gameUs = driver->seconds / f * 1e6;
    state.counters["frame_us_median"] = frameUs;
    state.counters["game_us_per_frame"] = gameUs;
    state.counters["physics_us_per_frame"] = physicsSeconds / f * 1e6;
    state.counters["game_us_per_ball"] = gameUs / ballCount;
    state.counters["game_allocations_per_frame"] = static_cast<double>(driver->allocations) / f;
    state.counters["balls"] = static_cast<double>(balls->AllBalls().size());
    // Shows the playfield is still lively at the end, not a settled pile.
    int moving = 0;
    for (const auto& b : balls->AllBalls())
        if (b && b->RB2D()->velocity().Length() > 1) ++moving;
    state.counters["balls_moving_at_end"] = moving;
    const std::string n = std::to_string(ballCount);
    bench::Report({"frame with " + n + " balls in play, median (gimmicks_bench)", frameUs,
                   bench::Goal::Report, 0, " us",
                   "whole engine frames of the playfield, one fixed step each; 2D physics " +
                       fmt::format("{:.0f}", physicsSeconds / f * 1e6) + " us of it"});
    bench::Report({"game code per ball with " + n + " balls (gimmicks_bench)", gameUs / ballCount,
                   bench::Goal::Report, 0, " us",
                   "gimmick and ball managers and the cannon, timed around their calls"});
}
BENCHMARK(BM_PlayfieldFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
