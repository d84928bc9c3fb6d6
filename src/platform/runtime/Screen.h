#pragma once

#include "platform/core/EngineSystem.h"

namespace engine {

/// The size of the drawable area in pixels, set by the window (or the headless run).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

/// The engine's screen facts behind `Screen`.
struct ScreenState final : EngineSystem {
    int width = 720;
    int height = 1280;
};

}  // namespace engine
