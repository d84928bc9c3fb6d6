// Picking the level of the shipped table where a measured cost is highest.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "GameAtLevel.h"

namespace bench {

/// A level's figures and its index in the table.
template <class Figures>
struct LevelFiguresAt {
    int index = 0;
    Figures figures;
};

/// Measures every level of the shipped table with `measure(index, loadPath)` (none when the
/// level could not be measured), from a fresh data folder `folderName`, and keeps the one whose
/// `cost` is highest, the later of equals. None, with `state` skipped with the reason, when the
/// table does not load or no level could be measured.
template <class Figures, class Measure, class Cost>
std::optional<LevelFiguresAt<Figures>> SlowestShippedLevel(benchmark::State& state,
                                                           const char* folderName, Measure measure,
                                                           Cost cost) {
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / folderName);
    auto levels = ShippedLevelPaths(folderName);
    if (!levels) {
        state.SkipWithError("the level table did not load");
        return std::nullopt;
    }
    std::optional<LevelFiguresAt<Figures>> slowest;
    for (int index = 0; index < static_cast<int>(levels->size()); ++index) {
        std::optional<Figures> f = measure(index, (*levels)[static_cast<size_t>(index)]);
        if (f && (!slowest || std::invoke(cost, *f) >= std::invoke(cost, slowest->figures)))
            slowest = LevelFiguresAt<Figures>{index, *f};
    }
    if (!slowest) state.SkipWithError("no level could be measured");
    return slowest;
}

}  // namespace bench
