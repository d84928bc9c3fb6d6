#include "platform/runtime/Application.h"

#include "platform/runtime/Engine.h"

namespace engine {

namespace {
int g_targetFrameRate = 60;
bool g_headless = false;
}  // namespace

const std::string& Application::version() {
    static const std::string v = GAME_VERSION;
    return v;
}

int Application::targetFrameRate() {
    return g_targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    g_targetFrameRate = fps;
}
bool Application::isHeadless() {
    return g_headless;
}
void Application::SetHeadless(bool headless) {
    g_headless = headless;
}

void Application::Quit() {
    if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

}  // namespace engine
