#pragma once

#include "platform/core/EngineSystem.h"

namespace engine {

/// The size of the drawable area in pixels, set by the window (or the headless run).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

/// The engine's screen facts behind `Screen`.
struct ScreenState final : EngineSystem {
    int width = 720;
    int height = 1280;
    float dpi = 326;
};

}  // namespace engine
