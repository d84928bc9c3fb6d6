// Picking the level of the table where a measured cost is highest.
#pragma once

#include <functional>
#include <optional>

namespace bench {

/// A level's figures and its index in the table.
template <class Figures>
struct LevelFiguresAt {
    int index = 0;
    Figures figures;
};

/// Measures levels 0 to `levels` - 1 with `measure(index)` (none when a level could not be
/// measured) and keeps the one whose `cost` is highest, the later of equals; none when no level
/// could be measured.
template <class Figures, class Measure, class Cost>
std::optional<LevelFiguresAt<Figures>> SlowestLevel(int levels, Measure measure, Cost cost) {
    std::optional<LevelFiguresAt<Figures>> slowest;
    for (int index = 0; index < levels; ++index) {
        std::optional<Figures> f = measure(index);
        if (f && (!slowest || std::invoke(cost, *f) >= std::invoke(cost, slowest->figures)))
            slowest = LevelFiguresAt<Figures>{index, *f};
    }
    return slowest;
}

}  // namespace bench
