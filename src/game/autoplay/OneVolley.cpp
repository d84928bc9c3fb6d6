#include "game/autoplay/OneVolley.h"

#include "game/autoplay/Autoplayer.h"

namespace NewGame {

namespace {

// Far more frames than a level's loading and one volley's settling take; only guards a hang.
constexpr int kFrameLimit = 60 * 120;

}  // namespace

float SweepFraction(int index, int count) {
    return count > 1 ? float(index) / float(count - 1) : 0.5f;
}

OneVolleyResult PlayOneVolley(engine::InputSystem& input, float coneFraction,
                              const std::function<void()>& runFrame) {
    Autoplayer player(input, {.levels = 1, .maxShotsPerLevel = 1, .coneFraction = coneFraction});
    for (int frame = 0; frame < kFrameLimit && !player.finished(); ++frame) {
        player.BeforeFrame();
        if (!player.finished()) runFrame();
    }
    OneVolleyResult result;
    for (const AutoplayLevelReport& report : player.reports())
        if (report.name != "(none)") result.levelIndex = report.index;
    result.cleared = player.succeeded();
    return result;
}

}  // namespace NewGame
