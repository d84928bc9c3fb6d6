#pragma once

#include <cstdint>

#include "input/TouchSurfaceProbe.h"

namespace NewGame {

/// The pointer as a level's own controls take it: a press counts only when it began on the
/// playfield (not on a button or a panel) while the level was in play, and it stops counting
/// when the level leaves play or the finger lifts. A press held over from a result display or an
/// earlier level, or made on the pause or retry button, never counts.
class LevelPress {
public:
    /// Reads this frame's pointer, given whether the level is in play now. Only the first call
    /// of a frame counts, so it may be called from the physics step and the frame update alike.
    void Track(bool inPlay);
    /// The pointer is held in a press that counts.
    bool Held() const { return held_; }

private:
    TouchSurfaceProbe touchSurface_;
    uint64_t trackedFrame_ = 0;
    bool tracked_ = false;
    bool owned_ = false;
    bool held_ = false;
};

}  // namespace NewGame
