#pragma once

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

}  // namespace engine
