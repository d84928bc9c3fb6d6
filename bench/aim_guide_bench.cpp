// What the aim guide's preview costs while the player aims: on every level of the shipped table
// the guide's per-frame work (mirroring the 2D world, flying the copy of the first ball, placing
// the dots) is timed in alternation with a whole game frame of the same level with the finger
// held (headless, so without drawing), and the figures are its share of that frame and of a
// 60 fps frame. The slowest level's preview is set against 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "Comparison.h"
#include "balls/AimGuide.h"
#include "game/autoplay/ScreenAim.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Random.h"
#include "support/GameAtLevel.h"
#include "support/SlowestLevel.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr double kGoalMs = 0.3;
constexpr int kRounds = 200;
constexpr double kFrameMs = 1000.0 / 60.0;
const char* kDataFolder = "ballbreak-bench-aim-guide";

struct LevelFigures {
    double previewMs = 0;
    double frameMs = 0;
    int fixtures = 0;
};

// The game at saved level `index`, its magazine loaded and the finger held on an accepted aim.
struct AimingGame {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    PipeCannon* cannon = nullptr;
    AimGuide* guide = nullptr;

    bool Start(int index) {
        bench::UseGameFolders(kDataFolder);
        Random::InitState(7);
        if (!bench::LoadGameAtLevel(*engine, index)) return false;
        cannon = bench::CannonWithBallsIn(*engine);
        guide = cannon ? cannon->GetComponent<AimGuide>() : nullptr;
        if (!guide) return false;
        engine->RunFrames(60, 1.f / 60.f);
        auto at = ScreenPointAiming(*cannon, cannon->initialAngle - 8);
        if (!at) return false;
        engine->System<InputSystem>().PointerDown(*at);
        engine->RunFrames(30, 1.f / 60.f);
        return guide->ShownDots() > 0;
    }
};

std::optional<LevelFigures> Measure(int index) {
    AimingGame game;
    LevelFigures figures;
    if (!game.Start(index)) return std::nullopt;
    bench::Interleaved timing;
    for (int i = 0; i < kRounds; ++i)
        timing.Round([&] { game.guide->Follow(true, false); },
                     [&] { game.engine->Frame(1.f / 60.f); });
    figures.previewMs = timing.MedianEngineSeconds() * 1e3;
    figures.frameMs = timing.MedianBaselineSeconds() * 1e3;
    return figures;
}

void BM_AimGuidePreview(benchmark::State& state) {
    for (auto _ : state) {
        auto slowest = bench::SlowestShippedLevel<LevelFigures>(
            state, kDataFolder, [](int index, const std::string&) { return Measure(index); },
            &LevelFigures::previewMs);
        if (!slowest) return;
        const LevelFigures& worst = slowest->figures;
        const int worstLevel = slowest->index;
        state.counters["slowest_level"] = worstLevel + 1;
        state.counters["preview_ms"] = worst.previewMs;
        state.counters["frame_ms"] = worst.frameMs;
        bench::Report({"aim guide preview, slowest level", worst.previewMs, bench::Goal::AtMost,
                       kGoalMs, " ms",
                       "per frame while aiming; level " + std::to_string(worstLevel + 1)});
        bench::Report({"aim guide preview, share of a 60 fps frame",
                       100 * worst.previewMs / kFrameMs, bench::Goal::Report, 0, " %",
                       "against 16.7 ms"});
        bench::Report({"aim guide preview, share of its frame",
                       100 * worst.previewMs / worst.frameMs, bench::Goal::Report, 0, " %",
                       "against a whole frame of that level, finger held"});
    }
}
BENCHMARK(BM_AimGuidePreview)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
