#include "game/StarRating.h"

#include <algorithm>
#include <limits>

namespace NewGame {

int TwoStarLimit(int par) {
    int p = std::max(par, 1);
    int extra = p / 2 + p % 2;  // half the par, rounded up: at least one for any par
    return p > std::numeric_limits<int>::max() - extra ? std::numeric_limits<int>::max()
                                                       : p + extra;
}

int StarsFor(int volleys, int par) {
    if (volleys <= std::max(par, 1)) return 3;
    return volleys <= TwoStarLimit(par) ? 2 : 1;
}

}  // namespace NewGame
