/*
 * Answers Application's static calls from the engine's ApplicationState, looked up anew on each
 * call; only the version text is kept here.
 */
#include "platform/runtime/Application.h"

#include "platform/core/EngineCore.h"

namespace engine {

namespace {
ApplicationState& State() {
    return EngineCore::Require("Application").System<ApplicationState>();
}
}  // namespace

const std::string& Application::version() {
    static const std::string v = GAME_VERSION;
    return v;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
bool Application::isHeadless() {
    return State().headless;
}
void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

// Without a current engine this does nothing, whereas the calls built on State() go through
// Require.
void Application::Quit() {
    if (EngineCore* engine = EngineCore::Current()) engine->RequestQuit();
}

}  // namespace engine
