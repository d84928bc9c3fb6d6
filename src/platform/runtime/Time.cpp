/*
 * Answers the static Time calls from the current engine's TimeState, which the setters here also
 * change. During a fixed step time() and deltaTime() switch to the fixed clock, while the unscaled
 * values do not.
 */
#include "platform/runtime/Time.h"

#include "platform/runtime/Engine.h"

namespace engine {

namespace {

// A setter called without an engine changes only the detached state, so the value does not reach
// an engine made later.
TimeState& State() {
    static TimeState detached;  // read when no engine runs (tools, static set-up)
    Engine* engine = Engine::Current();
    return engine ? engine->TimeData() : detached;
}

}  // namespace

// Narrowed last, from the double: past 131072 seconds a float moves only in steps of 1/64 s.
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

void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0 ? 0 : scale;
}
// Zero and negative lengths are ignored, and the previous value stays.
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) State().fixedDeltaTime = seconds;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) State().maximumDeltaTime = seconds;
}

}  // namespace engine
