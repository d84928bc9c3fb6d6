#pragma once

#include <filesystem>

#include "app/CommandLine.h"

namespace app {

/// The assets folder: the option, else one beside the program, else the source tree's.
std::filesystem::path FindAssets(const Options& options);

/// Sets up the engine, loads the start scene and runs the game; returns the exit code.
int RunGame(const Options& options);

}  // namespace app
