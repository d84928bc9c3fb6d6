#pragma once

#include <optional>
#include <string_view>

#include "game/BestResults.h"

namespace NewGame {

class Level;

/// What a completed attempt at a level earned, beside the best kept for that level.
struct LevelResult {
    int volleys = 0;
    int par = 0;
    int stars = 0;
    /// The level's best after this attempt.
    BestResult best;
    /// This attempt beat an earlier best (fewer volleys or more stars).
    bool newBest = false;
};

/// The volleys every cannon of `level` has fired.
int VolleysUsed(const Level& level);

/// Rates the completed `level` against its par and keeps its best under `guid` (nothing is kept
/// for an empty guid).
LevelResult RateCompletedLevel(const Level& level, std::string_view guid);

}  // namespace NewGame
