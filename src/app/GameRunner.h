#pragma once

#include "app/CommandLine.h"

namespace app {

/// Sets up the engine, loads the start scene and runs the game; returns the exit code.
int RunGame(const Options& options);

}  // namespace app
