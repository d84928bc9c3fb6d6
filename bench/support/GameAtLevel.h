// Starting the shipped game at a level of its table, for benchmarks that measure a frame of play.
#pragma once

#include <filesystem>

#include "BuildPaths.h"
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

}  // namespace bench
