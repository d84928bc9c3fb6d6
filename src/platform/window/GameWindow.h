#pragma once

#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {

class EngineCore;
class GlBackend;

struct WindowOptions {
    std::string title = "Ball Break";
    int width = 720;  // window points; portrait by default
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
};

/// The game's window: SDL2 with an OpenGL 3.3 core context, high-DPI aware. It feeds window
/// events to the input system, keeps Screen at the drawable size in pixels, turns focus loss and
/// minimising (and their ends) into OnApplicationPause(true / false), and ends the game when it
/// is closed.
class GameWindow {
public:
    /// Null, with the reason logged, when no window can be opened (no display, no GL 3.3).
    static std::unique_ptr<GameWindow> Open(const WindowOptions& options = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Runs frames until the game quits or the window is closed: events, one engine frame with
    /// the real time since the last one, the picture shown, then a wait that keeps to
    /// Application::targetFrameRate (on top of vsync).
    void Run(EngineCore& engine);

    /// Handles the window events waiting now; false once the window has been closed.
    bool PumpEvents(EngineCore& engine);
    /// Shows the frame just drawn.
    void Present();
    GlBackend& backend() { return *backend_; }
    int drawableWidth() const;
    int drawableHeight() const;

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    void UpdateScreenSize();
    static void Tell(EngineCore& engine, std::optional<bool> paused);
    // The pointer is held in the window (relative mouse mode) while the game wants it and the
    // window has focus; Escape and focus loss let it go, a click takes it again.
    static void FollowPointerCapture(EngineCore& engine, const SDL_Event& event);
    void ApplyPointerCapture(EngineCore& engine);

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<GlBackend> backend_;
};

}  // namespace engine
