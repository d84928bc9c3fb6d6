// The computer player over the shipped level table, headless: simulated frames per wall-clock
// second, and the frame cost of the busiest level against an empty engine frame of the same run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/autoplay/Autoplayer.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// A fresh save for every run, in the engine made just before.
struct FreshGame {
    FreshGame() {
        Log::SetConsoleEnabled(false);
        // No sound card probing: the frames measured are the game's.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = std::filesystem::temp_directory_path() / "ballbreak-autoplay-bench";
        std::filesystem::remove_all(dir);
        DataFolder::SetOverride(dir);
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        Random::InitState(1);
    }
    ~FreshGame() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

double EmptyFrameSeconds() {
    Engine engine;
    FreshGame fresh;
    constexpr int kFrames = 2000;
    auto start = Clock::now();
    engine.RunFrames(kFrames, kFrame);
    return std::chrono::duration<double>(Clock::now() - start).count() / kFrames;
}

struct LevelCost {
    double seconds = 0;
    std::vector<double> frames;
};

}  // namespace

static void BM_AutoplayWholeTable(benchmark::State& state) {
    double emptyFrame = EmptyFrameSeconds();
    int64_t frames = 0;
    double wall = 0;
    std::map<std::string, LevelCost> costs;
    for (auto _ : state) {
        Engine engine;
        FreshGame fresh;
        if (!SceneLoader::LoadSceneNow("scenes/game.json")) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        NewGame::Autoplayer player(engine.System<InputSystem>());
        auto played = Clock::now();
        while (!player.finished()) {
            player.BeforeFrame();
            if (player.finished()) break;
            NewGame::GameManager* manager = NewGame::Main::GameManager();
            NewGame::Level* level = manager ? manager->CurrentLevel() : nullptr;
            auto start = Clock::now();
            engine.Frame(kFrame);
            double spent = std::chrono::duration<double>(Clock::now() - start).count();
            ++frames;
            if (level) {
                LevelCost& cost = costs[level->gameObject()->name()];
                cost.seconds += spent;
                cost.frames.push_back(spent);
            }
        }
        // The player's own reading and aiming count towards the speed.
        wall += std::chrono::duration<double>(Clock::now() - played).count();
        if (!player.succeeded()) {
            state.SkipWithError("a level was not completed");
            return;
        }
    }
    // The busiest level has the dearest typical (median) frame; loads show in its worst one.
    std::string busiest;
    double median = 0, mean = 0, worst = 0;
    for (auto& [name, cost] : costs) {
        std::vector<double>& sorted = cost.frames;
        std::sort(sorted.begin(), sorted.end());
        double levelMedian = sorted[sorted.size() / 2];
        if (levelMedian <= median) continue;
        busiest = name;
        median = levelMedian;
        mean = cost.seconds / static_cast<double>(sorted.size());
        worst = sorted.back();
    }
    state.SetLabel("busiest level " + busiest);
    state.counters["sim_frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["empty_frame_us"] = emptyFrame * 1e6;
    state.counters["busiest_median_frame_us"] = median * 1e6;
    state.counters["busiest_mean_frame_us"] = mean * 1e6;
    state.counters["busiest_worst_frame_us"] = worst * 1e6;
    state.counters["busiest_median_vs_empty"] = median / emptyFrame;
    state.counters["busiest_median_share_of_16.7ms"] = median / kFrameBudgetSeconds;
    state.counters["busiest_worst_share_of_16.7ms"] = worst / kFrameBudgetSeconds;
}
BENCHMARK(BM_AutoplayWholeTable)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
