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

// SDL's offscreen video driver, with the console quiet, for as long as it lives.
struct OffscreenVideo {
    OffscreenVideo() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::SetConsoleEnabled(false);
    }
    ~OffscreenVideo() {
        Log::SetConsoleEnabled(true);
        unsetenv("SDL_VIDEODRIVER");
    }
};

// The offscreen driver gives a real window and GL context without a display server.
class GameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = GameWindow::Open();
        if (!window_) GTEST_SKIP() << "no offscreen window here";
    }
    // Pushes an event of `type`, the rest set by `fill`, and lets the window handle it; false
    // when the window asks to stop.
    template <class Fill>
    bool Deliver(SDL_EventType type, Fill fill) {
        SDL_Event event{};
        event.type = type;
        fill(event);
        SDL_PushEvent(&event);
        return window_->PumpEvents(engine_);
    }

    OffscreenVideo video_;
    [[maybe_unused]] DriverAllocations driver_;  // the GL driver keeps parts of what it makes
    Engine engine_;
    std::unique_ptr<GameWindow> window_;
};

TEST_F(GameWindowTest, OpensOffscreenSetsTheScreenAndDrawsFrames) {
    EXPECT_EQ(Screen::width(), window_->drawableWidth());
    EXPECT_EQ(Screen::height(), window_->drawableHeight());
    EXPECT_LT(Screen::width(), Screen::height());  // portrait
    GameObject* o = GameObject::Create("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    engine_.System<RenderSystem>().UseBackend(&window_->backend());
    EXPECT_TRUE(window_->PumpEvents(engine_));
    engine_.Frame(1.f / 60);
    window_->Present();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window_->backend().ReadPixels(rgba, w, h));
    EXPECT_EQ(w, Screen::width());
    EXPECT_EQ(rgba[1], 255);  // green
    // The run loop stops when the game quits.
    Application::Quit();
    window_->Run(engine_);
    EXPECT_TRUE(engine_.QuitRequested());
}

// The window holds the pointer while a scene wants it; Escape lets it go, a click takes it again.
TEST_F(GameWindowTest, EscapeLetsThePointerGoAndAClickTakesItAgain) {
    Cursor::SetCaptureWanted(true);
    EXPECT_TRUE(
        Deliver(SDL_KEYDOWN, [](SDL_Event& e) { e.key.keysym.scancode = SDL_SCANCODE_ESCAPE; }));
    EXPECT_FALSE(Cursor::captureHeld());
    EXPECT_TRUE(
        Deliver(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) { e.button.button = SDL_BUTTON_LEFT; }));
    EXPECT_TRUE(Cursor::captureHeld());
    EXPECT_TRUE(Deliver(SDL_WINDOWEVENT,
                        [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; }));
    EXPECT_FALSE(Cursor::captureHeld());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}  // namespace
