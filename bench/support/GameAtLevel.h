// Starting the shipped game at a level of its table, for benchmarks that measure a frame of play.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/PipeCannon.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"

namespace bench {

/// The shipped assets, and a data folder of the benchmark's own (`folderName` in the temporary
/// folder); for the engine running now. The console stays quiet.
inline void UseGameFolders(const char* folderName) {
    engine::Log::SetConsoleEnabled(false);
    engine::DataFolder::SetOverride(std::filesystem::temp_directory_path() / folderName);
    engine::Resources::SetRoot(GAME_SOURCE_ASSETS);
}

/// Saves `index` as the level reached, loads the game scene and runs its first frame, which
/// builds that level; false when the scene does not load.
inline bool LoadGameAtLevel(engine::Engine& engine, int index) {
    NewGame::PlayData saved;
    saved.levelIndex = index;
    saved.Save();
    if (!engine::SceneLoader::LoadSceneNow("scenes/game.json")) return false;
    engine.RunFrames(1, 1.f / 60.f);
    return true;
}

/// The load paths of the shipped table's levels, read with an engine of its own and the
/// benchmark's folders; none when the table does not load.
inline std::optional<std::vector<std::string>> ShippedLevelPaths(const char* folderName) {
    engine::Engine engine;
    UseGameFolders(folderName);
    auto table = engine::Resources::Load<NewGame::LevelTable>("levels/table.json");
    if (!table) return std::nullopt;
    std::vector<std::string> paths;
    for (const auto& entry : table->levelMetaDataList) paths.push_back(entry.loadPath);
    return paths;
}

/// The cannon of the level in play, once a ball waits in its magazine (up to 300 frames are run
/// for that); null when the level has none.
inline PipeCannon* CannonWithBallsIn(engine::Engine& engine) {
    NewGame::Level* level =
        NewGame::Main::GameManager() ? NewGame::Main::GameManager()->CurrentLevel() : nullptr;
    PipeCannon* cannon = level ? level->GetComponentInChildren<PipeCannon>() : nullptr;
    for (int i = 0; cannon && i < 300 && cannon->MagazineQueue().empty(); ++i)
        engine.RunFrames(1, 1.f / 60.f);
    return cannon;
}

}  // namespace bench
