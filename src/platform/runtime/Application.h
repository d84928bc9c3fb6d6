#pragma once

#include <string>

#include "platform/core/EngineSystem.h"

namespace engine {

/// Facts about the running program that game code may ask for.
class Application {
public:
    /// The build's version, e.g. "0.1.0".
    static const std::string& version();
    static int targetFrameRate();
    /// Frames per second the loop aims at; 0 or less means as fast as possible.
    static void SetTargetFrameRate(int fps);
    static bool isHeadless();
    static void SetHeadless(bool headless);
    static void Quit();
};

/// The engine's answers behind `Application`.
struct ApplicationState final : EngineSystem {
    int targetFrameRate = 60;
    bool headless = false;
    bool reducedMotion = false;  // behind Accessibility
};

}  // namespace engine
