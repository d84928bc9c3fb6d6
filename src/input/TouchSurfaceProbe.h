#pragma once

#include <vector>

#include "math/Vec2.h"
#include "platform/ui/PointerEventData.h"

namespace NewGame {

/// Whether a press at a screen point would land on the full-screen touch surface (the
/// playfield) and not on a button, panel or other user-interface element ranked above it. It
/// asks the event system's raycasters, so it agrees with what the event system delivers.
class TouchSurfaceProbe {
public:
    /// True without an event system, where nothing but the playfield can be pressed.
    bool Reaches(math::Vec2 screen);

private:
    std::vector<engine::RaycastResult> hits_;  // kept, so that a press allocates nothing
    engine::PointerEventData query_;
};

}  // namespace NewGame
