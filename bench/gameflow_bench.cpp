// Per-frame cost of the game flow (level loop, level, managers, camera, kit) while a level is
// played, against an engine frame with nothing in it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BuildPaths.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"

using namespace engine;

namespace {

struct Quiet {
    Quiet() {
        Log::SetConsoleEnabled(false);
        auto dir = std::filesystem::temp_directory_path() / "ballbreak-bench-data";
        std::filesystem::remove_all(dir);
        DataFolder::SetOverride(dir);
        Resources::SetRoot(TEST_DATA_DIR);
    }
};

}  // namespace

static void BM_EmptyEngineFrame(benchmark::State& state) {
    Engine engine;
    Quiet quiet;
    for (auto _ : state) engine.Frame(1.f / 60.f);
}
BENCHMARK(BM_EmptyEngineFrame);

static void BM_GameFlowFrame(benchmark::State& state) {
    Engine engine;
    Quiet quiet;
    if (!SceneLoader::LoadSceneNow("scenes/game.json")) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    engine.RunFrames(30);
    for (auto _ : state) engine.Frame(1.f / 60.f);
}
BENCHMARK(BM_GameFlowFrame);

BENCHMARK_MAIN();
