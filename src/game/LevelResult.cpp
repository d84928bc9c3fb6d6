/*
 * Scores a completed level by summing the volleys its cannons fired, rating the sum against par
 * and recording the attempt.
 */
#include "game/LevelResult.h"

#include <vector>

#include "balls/PipeCannon.h"
#include "game/Level.h"
#include "game/StarRating.h"
#include "platform/core/GameObject.h"

namespace NewGame {

int VolleysUsed(const Level& level) {
    std::vector<PipeCannon*> cannons;
    level.gameObject()->GetComponentsInChildren(cannons, true);
    int volleys = 0;
    // The counts live on the cannons themselves, so the level object must still exist when it is
    // rated.
    for (const PipeCannon* cannon : cannons) volleys += cannon->VolleysFired();
    return volleys;
}

LevelResult RateCompletedLevel(const Level& level, std::string_view guid) {
    LevelResult result;
    result.volleys = VolleysUsed(level);
    result.par = level.par;
    result.stars = StarsFor(result.volleys, level.par);
    BestResults::Recorded kept = BestResults::Record(guid, {result.volleys, result.stars});
    result.best = kept.best;
    result.newBest = kept.beatEarlier;
    return result;
}

}  // namespace NewGame
