// What doubling balls costs. First a gate's doubling of one ball (its trigger handler: stop,
// copy through the ball manager, place and launch both) against instantiating the same ball
// alone, in alternation within one run; the median ratio is reported. Then 200 balls falling
// through a row of 10 gates within one second, frame by frame, against the same balls falling
// with no gates; the slowest frame is set against a 60 fps frame budget of 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "balls/BallManager.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/MultipleGate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double Seconds(F&& work) {
    Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Gates in a row at y 0 (none when `gates` is 0) and `balls` balls above them, all moving down
// fast enough to pass within the second.
std::string FieldJson(int gates, int balls) {
    std::string gateList, ballList;
    for (int i = 0; i < gates; ++i)
        gateList += fmt::format(
            R"({}{{"template": "templates/MultipleGate.json", "position": [{}, 0, 0]}})",
            i ? "," : "", -9.f + 2.f * float(i));
    // One column of 20 above each gate, 0.6 apart: at 12 units a second a gate takes a ball
    // every 0.05 s, and each pair it places is clear of the one before.
    for (int i = 0; i < balls; ++i)
        ballList += fmt::format(
            R"({}{{"template": "templates/ball.json", "position": [{}, {}, 0], "components": [{{"type": "Ball_Normal", "positionResetThreshold": 100}}]}})",
            i ? "," : "", -9.f + 2.f * float(i % 10) + 0.1f * float(i % 3 - 1),
            1.f + 0.6f * float(i / 10));
    return fmt::format(R"({{"name": "Field", "children": [
        {{"name": "Gimmicks", "components": [{{"type": "GimmickManager", "ballManager": "Balls"}}], "children": [{}]}},
        {{"name": "Balls", "components": [{{"type": "BallManager"}}], "children": [{}]}}]}})",
                       gateList, ballList);
}

struct Field {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::GameObject* root = nullptr;
    GimmickManager* gimmicks = nullptr;
    BallManager* balls = nullptr;

    Field(int gates, int ballCount) {
        auto tpl = engine::ObjectTemplate::FromJson(
            engine::Json::parse(FieldJson(gates, ballCount)), "bench/gates.json");
        root = engine::Instantiate(*tpl);
        gimmicks = root->GetComponentInChildren<GimmickManager>();
        balls = root->GetComponentInChildren<BallManager>();
        gimmicks->ManualStart();
        balls->ManualStart();
        for (const auto& b : balls->AllBalls()) b->RB2D()->SetVelocity({0, -12});
    }
    // One frame of one fixed step with the managers driven as the level drives them.
    void Frame() {
        gimmicks->ManualFixedUpdate();
        engine->Frame(kStep);
        gimmicks->ManualUpdate();
        balls->ManualUpdate();
    }
};

void BM_DoublingAgainstInstantiate(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Field field(1, 1);
    auto* gate = field.root->GetComponentInChildren<MultipleGate>();
    BallBase* ball = field.balls->AllBalls()[0].get();
    engine::Collider2D* collider = ball->GetComponent<engine::Collider2D>();
    std::vector<double> doubling, instantiating;
    for (auto _ : state) {
        ball->IsAllowDuplicate = true;
        doubling.push_back(Seconds([&] { gate->HandleTriggerEnter(collider); }));
        BallBase* copy = field.balls->AllBalls().back().get();
        engine::GameObject* alone = nullptr;
        instantiating.push_back(Seconds([&] { alone = engine::Instantiate(*ball->gameObject()); }));
        engine::Object::DestroyImmediate(alone);
        engine::Object::DestroyImmediate(copy->gameObject());
        field.engine->Frame(kStep);  // ends the gate's bob and flushes the lists
    }
    double ratio = Median(doubling) / Median(instantiating);
    state.counters["doubling_us"] = Median(doubling) * 1e6;
    state.counters["instantiate_us"] = Median(instantiating) * 1e6;
    state.counters["ratio"] = ratio;
    std::printf("doubling %.1f us, instantiating the ball alone %.1f us: ratio %.2f\n",
                Median(doubling) * 1e6, Median(instantiating) * 1e6, ratio);
}
BENCHMARK(BM_DoublingAgainstInstantiate)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The slowest and the mean frame of one second with the gates and without them.
void BM_TwoHundredBallsThroughTenGates(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    std::vector<double> worstGated, worstPlain, meanGated, meanPlain;
    size_t ballsAfter = 0;
    for (auto _ : state) {
        for (int gates : {10, 0}) {
            Field field(gates, 200);
            double worst = 0, total = 0;
            for (int frame = 0; frame < 50; ++frame) {
                double s = Seconds([&] { field.Frame(); });
                worst = std::max(worst, s);
                total += s;
            }
            (gates ? worstGated : worstPlain).push_back(worst * 1e3);
            (gates ? meanGated : meanPlain).push_back(total / 50 * 1e3);
            if (gates) ballsAfter = field.balls->AllBalls().size();
        }
    }
    state.counters["balls_after"] = static_cast<double>(ballsAfter);
    state.counters["worst_frame_ms"] = Median(worstGated);
    state.counters["worst_frame_no_gates_ms"] = Median(worstPlain);
    state.counters["budget_share_pct"] = 100 * Median(worstGated) / kFrameBudgetMs;
    std::printf(
        "200 balls through 10 gates (%zu balls after): worst frame %.2f ms, mean %.2f ms; without "
        "gates worst %.2f ms, mean %.2f ms; worst frame is %.0f %% of the 16.7 ms budget\n",
        ballsAfter, Median(worstGated), Median(meanGated), Median(worstPlain), Median(meanPlain),
        100 * Median(worstGated) / kFrameBudgetMs);
}
BENCHMARK(BM_TwoHundredBallsThroughTenGates)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
