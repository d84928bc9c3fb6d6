/*
 * Answers time queries from the current engine's TimeState. Reads fall back to a default state
 * when there is no engine, while setters go through Require. During a fixed step the scaled clock
 * and its delta switch to their fixed counterparts; the unscaled ones do not.
 */
#include "platform/core/Time.h"

#include "platform/core/EngineCore.h"

namespace engine {

namespace {

// Reads with no engine running (tools, static set-up) see a loop that has not started.
const TimeState& State() {
    static const TimeState notStarted;
    EngineCore* engine = EngineCore::Current();
    return engine ? engine->TimeData() : notStarted;
}

TimeState& Writable() {
    return EngineCore::Require("Time").TimeData();
}

}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::deltaTime() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
uint64_t Time::frameCount() {
    return State().frameCount;
}
float Time::timeScale() {
    return State().timeScale;
}
float Time::maximumDeltaTime() {
    return State().maximumDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(State().realtimeSinceStartup);
}

// A negative scale is stored as 0, and 0 itself is accepted.
void Time::SetTimeScale(float scale) {
    Writable().timeScale = scale < 0 ? 0 : scale;
}
// Zero or a negative step is ignored and the former one stays, unlike the time scale, which is
// clamped.
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) Writable().fixedDeltaTime = seconds;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) Writable().maximumDeltaTime = seconds;
}

}  // namespace engine
