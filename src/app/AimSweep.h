#pragma once

#include "app/CommandLine.h"

namespace app {

/// For each level of the table (or only the one `--level` names), fires one volley from the
/// level's start at each of `--aims` evenly spaced aims across the cannon's cone, each in a game
/// of its own from a fresh save, and prints one line per level: how many aims cleared it, and
/// which. Returns the exit code.
int RunAimSweep(const Options& options);

}  // namespace app
