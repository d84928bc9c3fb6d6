#pragma once

#include <string>
#include <vector>

namespace NewGame {

/// One aim the autoplayer fired, and what came of it.
struct AutoplayShot {
    float angle = 0;              // degrees, as the cannon measures it
    int restraintsBroken = 0;     // during this shot, until the magazine was ready again
    float closestApproach = 1e9;  // nearest any ball came to a restraint still holding
};

/// The outcome of one level.
struct AutoplayLevelReport {
    int index = 0;  // the saved level index it was played at
    std::string name;
    int shots = 0;
    double seconds = 0;  // game time from its load to its completion or to giving up
    bool completed = false;
    std::string reason;  // why it was given up; empty when completed
    std::vector<AutoplayShot> aims;
};

}  // namespace NewGame
