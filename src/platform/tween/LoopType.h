#pragma once

#include <cstdint>

namespace engine::tween {

/// How a looping tween begins its next loop.
enum class LoopType : uint8_t {
    Restart,      // from the start value again
    Yoyo,         // backwards, then forwards again
    Incremental,  // from where the last loop ended, by the same change
};

}  // namespace engine::tween
