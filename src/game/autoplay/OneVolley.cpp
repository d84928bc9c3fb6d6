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

bool ClearsWithOneVolley(engine::InputSystem& input, float coneFraction,
                         const std::function<void()>& runFrame) {
    Autoplayer player(input, {.levels = 1, .maxShotsPerLevel = 1, .coneFraction = coneFraction});
    for (int frame = 0; frame < kFrameLimit && !player.finished(); ++frame) {
        player.BeforeFrame();
        if (!player.finished()) runFrame();
    }
    return player.succeeded();
}

}  // namespace NewGame
