// A level's best result kept in the settings: read, and survives write, read, write.
#include "game/BestResults.h"
#include "support/FuzzHost.h"

using NewGame::BestResult;
using NewGame::BestResults;

// A refused input ends the run quietly as long as a reason came with it; an accepted one must be
// in range and then survive the rewrite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto best = BestResults::FromText(fuzzing::Text(data, size), error);
    if (!best) {
        if (error.empty()) fuzzing::Fail("a best result was refused without a reason");
        return 0;
    }
    if (best->volleys < 0 || best->stars < 1 || best->stars > 3)
        fuzzing::Fail("a best result out of range was read");
    // The check compares written texts, not the input, so different formatting in the input does
    // not count as a change.
    std::string first = BestResults::ToText(*best);
    auto again = BestResults::FromText(first, error);
    if (!again || BestResults::ToText(*again) != first)
        fuzzing::Fail("a best result changed on a second write");
    return 0;
}
