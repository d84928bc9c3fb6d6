#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/EngineSystem.h"

namespace engine {

/// The folder where the game keeps what outlives a run: saved progress, settings, records.
/// It is the folder given on the command line (`--data-dir`), else the user's data directory
/// ($XDG_DATA_HOME/ballbreak, else ~/.local/share/ballbreak).
class DataFolder {
public:
    /// Uses `folder` from now on instead of the user's data directory; an empty path clears it.
    static void SetOverride(const std::filesystem::path& folder);
    /// The folder, created (with its parents) on first use, when the temporary files of saves
    /// that a killed run left in it are also removed. Failure to create it is logged once;
    /// writes into it then report their own errors.
    static const std::filesystem::path& Path();
    /// Changes each time the folder is overridden, so holders of files inside it can reopen.
    static unsigned Generation();
    /// Path() joined with a file name.
    static std::filesystem::path File(std::string_view name);

    /// The user's data directory from the given environment values (either may be null).
    static std::filesystem::path UserDefault(const char* xdgDataHome, const char* home);
};

/// The engine's data folder behind `DataFolder`.
struct DataFolderState final : EngineSystem {
    std::filesystem::path override;
    std::filesystem::path resolved;
    bool ensured = false;
    unsigned generation = 0;
};

}  // namespace engine
