// A ball resting near a character asks it to look every physics step, so a kind that looks
// through routines runs about forty of them at once. This compares a frame of a character under
// that flood with a frame of the same scene where one character runs a single look routine,
// rounds alternating which goes first, for each kind that looks through routines.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Comparison.h"
#include "humans/HumanBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace {

using math::Quat;
using math::Vec3;

constexpr float kStep = 0.02f;    // one physics step a frame, as the trigger area asks
constexpr int kDrainFrames = 45;  // a look routine lasts 0.8 s: 40 steps
constexpr int kTimedFrames = 20;
constexpr int kRounds = 15;

// The character of `kind`, its forearms pinned so that it stands still between rounds.
HumanBase* Place(const std::string& kind, float x) {
    const std::string stage = R"({"name": "Stage", "children": [{"template": "characters/)" + kind +
                              R"(.json", "name": "Who", "overrides": {
            "LeftLowerArm": {"components": [{"type": "FixedJoint", "anchor": [0, 0.45, 0]}]},
            "RightLowerArm": {"components": [{"type": "FixedJoint", "anchor": [0, 0.45, 0]}]}}}]})";
    auto tpl = engine::ObjectTemplate::FromJson(engine::Json::parse(stage), "bench/stage.json");
    engine::GameObject* o = engine::Instantiate(*tpl, {x, 0, 0}, Quat::Identity());
    return o->transform()->Find("Who")->GetComponent<HumanBase>();
}

Vec3 BallNear(HumanBase* human) {
    return human->transform()->position() + Vec3{1.5f, 2.5f, 0};
}

double Seconds(engine::Engine& engine, HumanBase* asked, int frames) {
    const Vec3 ball = asked ? BallNear(asked) : Vec3{};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (asked) asked->HeadLookAt(ball);
        engine.RunFrames(1, kStep);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LookAtFlood(benchmark::State& state, const std::string& kind) {
    engine::Log::SetConsoleEnabled(false);
    auto engine = std::make_unique<engine::Engine>(engine::EngineOptions{{}, true});
    HumanBase* flooded = Place(kind, 0);
    HumanBase* calm = Place(kind, 40);
    engine->RunFrames(60, kStep);
    // Untimed lead-ins put the scene in the state measured: forty routines running, or the
    // flood drained and a single routine started.
    auto floodedFrames = [&] {
        Seconds(*engine, flooded, kDrainFrames);
        return Seconds(*engine, flooded, kTimedFrames);
    };
    auto calmFrames = [&] {
        Seconds(*engine, nullptr, kDrainFrames);
        calm->HeadLookAt(BallNear(calm));
        return Seconds(*engine, nullptr, kTimedFrames);
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double f, c;
            if (round & 1) {
                c = calmFrames();
                f = floodedFrames();
            } else {
                f = floodedFrames();
                c = calmFrames();
            }
            ratios.push_back(f / c);
        }
    }
    const double ratio = bench::Interleaved::Median(ratios);
    state.counters["median_ratio"] = ratio;
    bench::Report({"frame of " + kind + " with ~40 look routines vs one (look_at_flood_bench)",
                   ratio, bench::Goal::Report, 0, "x",
                   "whole engine frames, flooded and calm rounds alternating"});
}

}  // namespace

BENCHMARK_CAPTURE(BM_LookAtFlood, Bob, std::string("Bob"))->Iterations(1);
BENCHMARK_CAPTURE(BM_LookAtFlood, CatGirl, std::string("CatGirl"))->Iterations(1);
BENCHMARK_CAPTURE(BM_LookAtFlood, BigGuy, std::string("BigGuy"))->Iterations(1);
BENCHMARK_CAPTURE(BM_LookAtFlood, Woman01, std::string("Woman01"))->Iterations(1);

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
