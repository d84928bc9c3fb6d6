#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/Cursor.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/render/gl/GlBackend.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/window/GameWindow.h"
#include "platform/window/PauseTracker.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

TEST(PauseTrackerTest, PausesOnceAndResumesOnlyWhenEverythingIsBack) {
    PauseTracker t;
    EXPECT_EQ(t.SetFocused(false), std::optional<bool>(true));
    EXPECT_EQ(t.SetMinimised(true), std::nullopt);  // already paused
    EXPECT_EQ(t.SetFocused(true), std::nullopt);    // still minimised
    EXPECT_EQ(t.SetMinimised(false), std::optional<bool>(false));
    EXPECT_EQ(t.SetFocused(true), std::nullopt);
    EXPECT_EQ(t.SetInBackground(true), std::optional<bool>(true));
    EXPECT_EQ(t.SetInBackground(false), std::optional<bool>(false));
    EXPECT_FALSE(t.paused());
}

// SDL's offscreen video driver gives a real window and GL context without a display server.
TEST(GameWindowTest, OpensOffscreenSetsTheScreenAndDrawsFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    [[maybe_unused]] DriverAllocations driver;  // the GL driver keeps parts of what it makes
    Log::SetConsoleEnabled(false);
    {
        Engine engine;
        std::unique_ptr<GameWindow> window = GameWindow::Open();
        if (!window) {
            Log::SetConsoleEnabled(true);
            GTEST_SKIP() << "no offscreen window here";
        }
        EXPECT_EQ(Screen::width(), window->drawableWidth());
        EXPECT_EQ(Screen::height(), window->drawableHeight());
        EXPECT_LT(Screen::width(), Screen::height());  // portrait
        GameObject* o = GameObject::Create("Camera");
        auto* cam = o->AddComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0, 1, 0, 1};
        engine.System<RenderSystem>().UseBackend(&window->backend());
        EXPECT_TRUE(window->PumpEvents(engine));
        engine.Frame(1.f / 60);
        window->Present();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(window->backend().ReadPixels(rgba, w, h));
        EXPECT_EQ(w, Screen::width());
        EXPECT_EQ(rgba[1], 255);  // green
        // The run loop stops when the game quits.
        Application::Quit();
        window->Run(engine);
        EXPECT_TRUE(engine.QuitRequested());
    }
    Log::SetConsoleEnabled(true);
    unsetenv("SDL_VIDEODRIVER");
}

// The window holds the pointer while a scene wants it; Escape lets it go, a click takes it again.
TEST(GameWindowTest, EscapeLetsThePointerGoAndAClickTakesItAgain) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    [[maybe_unused]] DriverAllocations driver;
    Log::SetConsoleEnabled(false);
    {
        Engine engine;
        std::unique_ptr<GameWindow> window = GameWindow::Open();
        if (!window) {
            Log::SetConsoleEnabled(true);
            GTEST_SKIP() << "no offscreen window here";
        }
        Cursor::SetCaptureWanted(true);
        auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        push(escape);
        EXPECT_TRUE(window->PumpEvents(engine));
        EXPECT_FALSE(Cursor::captureHeld());
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        push(click);
        EXPECT_TRUE(window->PumpEvents(engine));
        EXPECT_TRUE(Cursor::captureHeld());
        SDL_Event focusLost{};
        focusLost.type = SDL_WINDOWEVENT;
        focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        push(focusLost);
        EXPECT_TRUE(window->PumpEvents(engine));
        EXPECT_FALSE(Cursor::captureHeld());
        EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    }
    Log::SetConsoleEnabled(true);
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
