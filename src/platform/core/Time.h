#pragma once

#include <cstdint>

namespace engine {

/// Game time as the frame loop keeps it. Inside FixedUpdate, deltaTime() is the fixed step.
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static uint64_t frameCount();
    static float timeScale();
    static float maximumDeltaTime();
    static float realtimeSinceStartup();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float seconds);
    static void SetMaximumDeltaTime(float seconds);
};

/// What the loop fills in each frame.
struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double realtimeSinceStartup = 0;
};

}  // namespace engine
