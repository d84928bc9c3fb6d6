#include "app/AimSweep.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/FreshDataFolder.h"
#include "app/GameRunner.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/PlayData.h"
#include "game/autoplay/OneVolley.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/Settings.h"

namespace app {

namespace {

struct AimTrial {
    bool ran = false;  // the game could be set up and the level asked for was the one shown
    bool cleared = false;
};

engine::EngineOptions EngineOptionsFor(const Options& options) {
    engine::EngineOptions engineOptions;
    engineOptions.assetsRoot = FindAssets(options);
    return engineOptions;
}

// One game of its own: level `level` from a fresh save, one volley at `fraction` of the cone.
AimTrial TryAim(const Options& options, int level, float fraction) {
    auto engine = std::make_unique<engine::Engine>(EngineOptionsFor(options));
    FreshDataFolder data;
    if (!data.made()) return {};
    NewGame::PlayData progress = NewGame::PlayData::Load(1);
    progress.levelIndex = level;
    progress.Save();
    engine::Random::InitState(options.seed.value_or(1));
    engine::Application::SetHeadless(true);
    if (!engine::SceneLoader::LoadSceneNow(options.scene)) return {};
    NewGame::OneVolleyResult result = NewGame::PlayOneVolley(
        engine->System<engine::InputSystem>(), fraction, [&] { engine->Frame(options.frameTime); });
    engine::Settings::Close();
    engine.reset();  // before its data folder goes
    // A level that cannot be loaded is skipped by the game: its figures would be another's.
    return {result.levelIndex == level, result.cleared};
}

// The names of the shipped table's levels, in order; none when it cannot be read.
std::vector<std::string> LevelNames(const Options& options) {
    engine::Engine engine(EngineOptionsFor(options));
    std::vector<std::string> names;
    auto table = engine::Resources::Load<NewGame::LevelTable>("levels/table.json");
    for (int i = 0; table && i < table->Count(); ++i) {
        const NewGame::Level* level = table->LoadTemplate(i);
        names.push_back(level ? level->gameObject()->name() : "(unreadable)");
    }
    return names;
}

}  // namespace

int RunAimSweep(const Options& options) {
    engine::Log::SetConsoleMinimumLevel(engine::LogLevel::Warning);
    std::vector<std::string> names = LevelNames(options);
    int count = static_cast<int>(names.size());
    if (count == 0) {
        engine::Log::Error("the level table could not be read");
        return 1;
    }
    int first = options.startLevel.value_or(0), last = options.startLevel.value_or(count - 1);
    if (first >= count) {
        engine::Log::Error("the table has {} levels; there is no level {}", count, first);
        return 1;
    }
    for (int level = first; level <= last; ++level) {
        std::string marks;
        int cleared = 0;
        for (int i = 0; i < options.sweepAims; ++i) {
            AimTrial trial = TryAim(options, level, NewGame::SweepFraction(i, options.sweepAims));
            if (!trial.ran) {
                engine::Log::Error("level {} could not be played for a trial", level);
                return 1;
            }
            cleared += trial.cleared;
            marks += trial.cleared ? 'X' : '.';
        }
        fmt::print("sweep level {:3} {:<16} cleared {:2}/{:<2} aims {}\n", level, names[level],
                   cleared, options.sweepAims, marks);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace app
