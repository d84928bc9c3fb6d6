// The computer player over the shipped level table, headless: simulated frames per wall-clock
// second, and the frame cost of the busiest level against an empty engine frame of the same run.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "Comparison.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/autoplay/Autoplayer.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Settings.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Game time handed to each Frame call, not wall time: the loops below call frames back to back, so
// 15,000 frames in one real second is 250 seconds of play.
constexpr float kFrame = 1.f / 60.f;

// A fresh save for every run, in the engine made just before.
struct FreshGame {
    // Each user declares this after its Engine, so it is destroyed first and the destructor's
    // cleanup runs while that engine still exists.
    FreshGame() {
        Log::SetConsoleEnabled(false);
        // No sound card probing: the frames measured are the game's.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = std::filesystem::temp_directory_path() / "ballbreak-autoplay-bench";
        // A run cut short leaves its folder behind; clearing it before the override keeps the old
        // save from being picked up as progress.
        std::filesystem::remove_all(dir);
        DataFolder::SetOverride(dir);
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        // The same seed for every engine, so each pass over the table starts from the same random
        // state.
        Random::InitState(1);
        Application::SetHeadless(true);  // as the game's headless runs: no scene walk per frame
    }
    ~FreshGame() {
        // Saves still being written go first: they would land in the folder as it goes.
        if (FileWriter* writer = FileWriter::Current()) writer->Wait();
        // The overload taking an error code does not throw on a failed removal; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
};

// The mean over 2,000 frames of an engine with no scene loaded. The clock starts after the engine
// and the folder are set up, so neither counts.
double EmptyFrameSeconds() {
    Engine engine;
    FreshGame fresh;
    constexpr int kFrames = 2000;
    auto start = Clock::now();
    engine.RunFrames(kFrames, kFrame);
    return std::chrono::duration<double>(Clock::now() - start).count() / kFrames;
}

// Time of the frames that began with this level current, pooled over all iterations. `seconds`
// stays the sum of `frames`, which the mean relies on.
struct LevelCost {
    double seconds = 0;
    std::vector<double> frames;
};

// The dearest frame that built each level, over every run.
struct BuildFrame {
    std::string level;
    double seconds = 0;
};
// Keeps one entry per level name, holding its maximum: builds of 2 ms, 3 ms and 2.5 ms leave a
// single entry of 3 ms.
void NoteBuild(std::vector<BuildFrame>& builds, const std::string& level, double seconds) {
    for (BuildFrame& b : builds)
        if (b.level == level) {
            b.seconds = std::max(b.seconds, seconds);
            return;
        }
    builds.push_back({level, seconds});
}

}  // namespace

// Plays the whole table once per iteration with a new engine and save. The totals, costs and
// builds are declared outside the loop, so the figures worked out after it cover all iterations
// together. An early return after an error skips every Report, so a failed run adds no rows.
static void BM_AutoplayWholeTable(benchmark::State& state) {
    double emptyFrame = EmptyFrameSeconds();
    int64_t frames = 0;
    double wall = 0;
    std::map<std::string, LevelCost> costs;
    double longest = 0, longestBuild = 0;
    std::string longestWhere, longestBuildWhere;
    std::vector<BuildFrame> builds;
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
            // BeforeFrame can itself finish the player; without this second check one more frame
            // would be run and counted.
            if (player.finished()) break;
            NewGame::GameManager* manager = NewGame::Main::GameManager();
            // Read before the frame because the frame may replace the level: its time is charged
            // to the level it began with.
            NewGame::Level* level = manager ? manager->CurrentLevel() : nullptr;
            auto start = Clock::now();
            engine.Frame(kFrame);
            double spent = std::chrono::duration<double>(Clock::now() - start).count();
            ++frames;
            NewGame::Level* after = manager ? manager->CurrentLevel() : nullptr;
            std::string name = level ? level->gameObject()->name() : "(none)";
            if (level) {
                LevelCost& cost = costs[name];
                cost.seconds += spent;
                cost.frames.push_back(spent);
            }
            // A frame that swaps levels can set both records under different names: 5 ms spent
            // going from level A to level B is "a frame of A" here and "the frame that built B"
            // below.
            if (spent > longest) {
                longest = spent;
                longestWhere = level ? "a frame of " + name : "the game's first frames";
            }
            // True both when one level replaces another and when the first appears, since `level`
            // is then null.
            if (after && after != level) NoteBuild(builds, after->gameObject()->name(), spent);
            if (after && after != level && spent > longestBuild) {
                longestBuild = spent;
                longestBuildWhere = "the frame that built " + after->gameObject()->name();
            }
        }
        // The player's own reading and aiming count towards the speed.
        wall += std::chrono::duration<double>(Clock::now() - played).count();
        // The loop also ends when the player gives up, and a partly played table must not yield
        // figures.
        if (!player.succeeded()) {
            state.SkipWithError("a level was not completed");
            return;
        }
    }
    // The busiest level has the dearest typical (median) frame.
    std::string busiest;
    double median = 0, mean = 0, worst = 0;
    // Sorting reorders each level's frames in place, so their order in time is lost here; the
    // median and the worst frame are then read by position.
    for (auto& [name, cost] : costs) {
        std::vector<double>& sorted = cost.frames;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this is the upper of the two middle values: of 4 frames, the third
        // shortest.
        double levelMedian = sorted[sorted.size() / 2];
        // On a tie the level earlier in the map's string order stays, where "Level10" comes before
        // "Level2".
        if (levelMedian <= median) continue;
        busiest = name;
        median = levelMedian;
        mean = cost.seconds / static_cast<double>(sorted.size());
        worst = sorted.back();
    }
    // `wall` starts after the scene has loaded, so engine creation and loading do not lower the
    // speed, while this loop's own bookkeeping does.
    const double perSecond = static_cast<double>(frames) / wall;
    state.SetLabel("busiest level " + busiest + "; longest: " + longestWhere);
    state.counters["sim_frames_per_s"] = perSecond;
    state.counters["empty_frame_us"] = emptyFrame * 1e6;
    state.counters["longest_frame_us"] = longest * 1e6;
    state.counters["busiest_median_frame_us"] = median * 1e6;
    state.counters["busiest_mean_frame_us"] = mean * 1e6;
    state.counters["busiest_worst_frame_us"] = worst * 1e6;
    // Divides a median by a mean, as the empty frame is only known as an average.
    state.counters["busiest_median_vs_empty"] = median / emptyFrame;
    bench::Report(
        {"headless computer player, whole table, simulated frames per wall second on "
         "one core (autoplay_bench)",
         perSecond, bench::Goal::AtLeast, 15000, "",
         "frames the computer player ran through the shipped table, its own aiming "
         "included, over the wall time"});
    state.counters["longest_level_build_us"] = longestBuild * 1e6;
    // The dearest builds, so that a level's own build stands apart from what the one before left.
    std::sort(builds.begin(), builds.end(),
              [](const BuildFrame& a, const BuildFrame& b) { return a.seconds > b.seconds; });
    std::string dearest;
    for (size_t i = 0; i < builds.size() && i < 5; ++i)
        dearest +=
            fmt::format("{}{} {:.2f} ms", i ? ", " : "", builds[i].level, builds[i].seconds * 1e3);
    // Printed straight away, ahead of the table, whose rows Report only stores; it does not start
    // with "| ", so it cannot pass for a row.
    std::printf("dearest level-build frames: %s\n", dearest.c_str());
    bench::Report({"longest frame that builds a level from its template (autoplay_bench)",
                   longestBuild * 1e3, bench::Goal::AtMost, 4, " ms", longestBuildWhere});
    // Never below the build figure above, because every build frame is also compared with
    // `longest`.
    bench::Report({"longest frame of the whole run (autoplay_bench)", longest * 1e3,
                   bench::Goal::AtMost, 4, " ms", longestWhere});
}
// The fixed count stops the library from searching for one, which would replay the whole table
// several more times.
BENCHMARK(BM_AutoplayWholeTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// One level's template made into the running game scene and destroyed again, a frame each, so
// that the instantiation and the teardown can be timed away from the computer player.
static void BM_BuildAndDestroyLevel(benchmark::State& state) {
    Engine engine;
    FreshGame fresh;
    if (!SceneLoader::LoadSceneNow("scenes/game.json")) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    // Lets the scene run its first frames before timing starts, so that their cost does not fall
    // into the first teardown.
    engine.RunFrames(3, kFrame);
    // Loaded once outside the loop: the instantiation time leaves out fetching the template.
    auto tpl = Resources::Load<ObjectTemplate>("levels/Level24.json");
    if (!tpl) {
        state.SkipWithError("the level did not load");
        return;
    }
    double built = 0, destroyed = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        GameObject* level = Instantiate(*tpl, nullptr);
        // Ends the build and starts the teardown, so deactivation, Destroy and the whole following
        // frame count as `destroyed`, including what the rest of the scene does in that frame.
        auto made = Clock::now();
        level->SetActive(false);
        Object::Destroy(level);
        engine.Frame(kFrame);
        auto gone = Clock::now();
        built += std::chrono::duration<double>(made - start).count();
        destroyed += std::chrono::duration<double>(gone - made).count();
    }
    // Turns the summed seconds into an average per level: 0.4 s over 200 iterations gives 2,000
    // us.
    const double n = static_cast<double>(state.iterations());
    state.counters["instantiate_us"] = built / n * 1e6;
    state.counters["destroy_frame_us"] = destroyed / n * 1e6;
}
BENCHMARK(BM_BuildAndDestroyLevel)->Unit(benchmark::kMicrosecond)->Iterations(200);

// BENCHMARK_MAIN would run the benchmarks but leave the stored results unprinted; bench::Main
// prints them after the last one.
int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
