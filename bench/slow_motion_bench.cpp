// What watching for the last cuff's moment costs a frame. On every level of the shipped table,
// cut down to one cuff that no ball reaches (so the watch runs in full every frame and never
// starts the moment), a volley is fired and, with its balls in flight, the watch is timed in
// alternation with a whole game frame of that level (headless, without drawing): on, and off
// with reduced motion. The figures are the slowest level's, as a share of its frame and of a
// 60 fps frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comparison.h"
#include "game/LastCuffSlowMotion.h"
#include "game/autoplay/ScreenAim.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Accessibility.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/GameAtLevel.h"
#include "support/SlowestLevel.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr double kGoalUs = 50;
constexpr int kRounds = 200;
constexpr double kFrameMs = 1000.0 / 60.0;
const char* kDataFolder = "ballbreak-bench-slow-motion";

struct LevelFigures {
    double watchMs = 0;
    double offMs = 0;
    double frameMs = 0;
};

// Leaves the level template one cuff, far below the field: every ball is looked at each frame
// and none comes near it.
bool OneCuffOutOfReach(const std::string& levelPath) {
    auto level = Resources::Load<ObjectTemplate>(levelPath);
    GameObject* gimmicks = level ? FindBelow(level->mutableRoot(), "Gimmicks") : nullptr;
    if (!gimmicks) return false;
    std::vector<RagdollRestraint*> cuffs;
    gimmicks->GetComponentsInChildren(cuffs);
    if (cuffs.empty()) return false;
    cuffs.front()->transform()->SetLocalPosition({0, -60, 0});
    for (size_t i = 1; i < cuffs.size(); ++i) Object::DestroyImmediate(cuffs[i]->gameObject());
    return true;
}

// The game at saved level `index` with a volley of its balls in flight.
struct VolleyInFlight {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    LastCuffSlowMotion* watch = nullptr;

    bool Start(int index, const std::string& levelPath) {
        bench::UseGameFolders(kDataFolder);
        Random::InitState(7);
        if (!OneCuffOutOfReach(levelPath)) return false;
        if (!bench::LoadGameAtLevel(*engine, index)) return false;
        Scene& scene = engine->Scenes().Active();
        for (size_t i = 0; i < scene.rootCount() && !watch; ++i)
            watch = scene.root(i)->GetComponent<LastCuffSlowMotion>();
        PipeCannon* cannon = watch ? bench::CannonWithBallsIn(*engine) : nullptr;
        if (!cannon) return false;
        auto at = ScreenPointAiming(*cannon, cannon->initialAngle - 8);
        if (!at) return false;
        InputSystem& input = engine->System<InputSystem>();
        input.PointerDown(*at);
        engine->RunFrames(3, 1.f / 60.f);
        input.PointerUp(*at);
        engine->RunFrames(40, 1.f / 60.f);  // the volley is out
        return !watch->IsRunning();
    }
};

std::optional<LevelFigures> Measure(int index, const std::string& levelPath) {
    VolleyInFlight game;
    LevelFigures figures;
    if (!game.Start(index, levelPath)) return std::nullopt;
    bench::Interleaved on, off;
    for (int i = 0; i < kRounds; ++i) {
        Accessibility::SetReducedMotion(false);
        on.Round([&] { game.watch->Follow(); }, [&] { game.engine->Frame(1.f / 60.f); });
        Accessibility::SetReducedMotion(true);
        off.Round([&] { game.watch->Follow(); }, [&] { game.engine->Frame(1.f / 60.f); });
    }
    Accessibility::SetReducedMotion(false);
    figures.watchMs = on.MedianEngineSeconds() * 1e3;
    figures.offMs = off.MedianEngineSeconds() * 1e3;
    figures.frameMs = on.MedianBaselineSeconds() * 1e3;
    return figures;
}

void BM_LastCuffWatch(benchmark::State& state) {
    for (auto _ : state) {
        auto slowest = bench::SlowestShippedLevel<LevelFigures>(state, kDataFolder, Measure,
                                                                &LevelFigures::watchMs);
        if (!slowest) return;
        const LevelFigures& worst = slowest->figures;
        const int worstLevel = slowest->index;
        state.counters["slowest_level"] = worstLevel + 1;
        state.counters["watch_ms"] = worst.watchMs;
        state.counters["frame_ms"] = worst.frameMs;
        bench::Report({"last cuff watch, slowest level", worst.watchMs * 1e3, bench::Goal::AtMost,
                       kGoalUs, " us",
                       "per frame, one cuff holding, a volley in flight; level " +
                           std::to_string(worstLevel + 1)});
        bench::Report({"last cuff watch, share of its frame", 100 * worst.watchMs / worst.frameMs,
                       bench::Goal::Report, 0, " %", "against a whole frame of that level"});
        bench::Report({"last cuff watch, share of a 60 fps frame", 100 * worst.watchMs / kFrameMs,
                       bench::Goal::Report, 0, " %", "against 16.7 ms"});
        bench::Report({"last cuff watch with reduced motion", worst.offMs * 1e3,
                       bench::Goal::Report, 0, " us", "the same frames, the watch off"});
    }
}
BENCHMARK(BM_LastCuffWatch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
