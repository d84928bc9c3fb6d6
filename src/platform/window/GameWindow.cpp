/*
 * Opens an SDL window with an OpenGL context and runs the game loop in it. Open builds everything
 * or returns null, in which case the caller goes on without a window. Run then repeats three
 * steps: PumpEvents passes SDL events to input, pause and pointer capture, the engine runs a
 * frame, and Present swaps the buffers. A frame limiter waits out the remaining time.
 */
#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/render/gl/GlBackend.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/window/PauseTracker.h"

namespace engine {

// Owns the SDL handles. It is created only after the video subsystem has started, so its
// destructor's quit call matches that start. Early returns from Open rely on this destructor,
// which is why either handle may still be null here.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool closed = false;
    PauseTracker pause;

    ~Impl() {
        [[maybe_unused]] DriverAllocations driver;
        // The context goes before its window, and both before the video subsystem.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GameWindow::~GameWindow() {
    // Deleting GL objects acts on the current context, so this one is made current first. The
    // backend is reset in the destructor body because impl_, which owns the context, is destroyed
    // after it.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    backend_.reset();  // GL objects go while their context is still there
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options) {
    [[maybe_unused]] DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("cannot open a window ({}): running headless", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into an offscreen multisampled buffer; the window needs no depth of its
    // own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // A portrait window taller than the screen is shrunk to fit, keeping its shape.
    int w = std::max(options.width, 1), h = std::max(options.height, 1);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
        // The multiplication comes first to keep precision: 1080 x 1920 on a screen with 1040
        // usable rows becomes 1080 * 1040 / 1920 = 585 wide and 1040 high. Width alone never
        // triggers shrinking.
        w = std::max(1, w * usable.h / h);
        h = usable.h;
    }
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl->window) {
        Log::Warning("cannot open a window ({}): running headless", SDL_GetError());
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Warning("cannot make an OpenGL 3.3 core context ({}): running headless",
                     SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The swap interval applies to the current context. Failure is only logged, as Run limits the
    // frame rate by itself.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info("vsync is not available: {}", SDL_GetError());
    std::unique_ptr<GameWindow> out(new GameWindow(std::move(impl)));
    GlBackendOptions gl;
    gl.presentToWindow = true;
    // The backend is made once the context is current, and the screen size is set before it is
    // logged.
    out->backend_ = std::make_unique<GlBackend>(gl);
    out->UpdateScreenSize();
    Log::Info("window open: {} x {} pixels, {}", Screen::width(), Screen::height(),
              out->backend_->rendererName());
    return out;
}

// Counts pixels, which on high-density displays can be more than the window's size in points.
int GameWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int GameWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void GameWindow::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    // A zero size is ignored, so Screen keeps its last usable one.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void GameWindow::Tell(EngineCore& engine, std::optional<bool> paused) {
    // Tests whether there is a value, not whether it is true: false is broadcast too, as the end
    // of a pause, while an empty optional sends nothing.
    if (paused) engine.BroadcastApplicationPause(*paused);
}

// Updates just the capture's state; the mouse mode itself changes in ApplyPointerCapture once the
// queue is empty. The event type is checked before its fields are read because SDL_Event is a
// union.
void GameWindow::FollowPointerCapture(EngineCore& engine, const SDL_Event& e) {
    InputSystem* input = engine.FindSystem<InputSystem>();
    if (!input) return;
    PointerCapture& capture = input->pointerCapture();
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) capture.Release();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        capture.Release();
    if (e.type == SDL_MOUSEBUTTONDOWN) capture.OnClick();
}

// The mouse is held only while the window has focus, even if the game asks for capture at another
// time. SDL is called just when the wanted mode differs from the current one.
void GameWindow::ApplyPointerCapture(EngineCore& engine) {
    InputSystem* input = engine.FindSystem<InputSystem>();
    bool focused = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    bool hold = input && input->pointerCapture().held() && focused;
    if (hold != (SDL_GetRelativeMouseMode() == SDL_TRUE))
        SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
}

// Returns false once the window has been closed, and asks the engine to quit as well. A close
// request does not stop the loop: the events still queued are handled first.
bool GameWindow::PumpEvents(EngineCore& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        FollowPointerCapture(engine, e);
        // Size first: input turns window points into pixels of the current drawable size.
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateScreenSize();
        HandleSdlEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                impl_->closed = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Tell(engine, impl_->pause.SetInBackground(true));
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Tell(engine, impl_->pause.SetInBackground(false));
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        impl_->closed = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Tell(engine, impl_->pause.SetFocused(false));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Tell(engine, impl_->pause.SetFocused(true));
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Tell(engine, impl_->pause.SetMinimised(true));
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    // A minimised window can come back maximised, so both events end the minimised
                    // state.
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        Tell(engine, impl_->pause.SetMinimised(false));
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    ApplyPointerCapture(engine);
    if (impl_->closed) engine.RequestQuit();
    return !impl_->closed;
}

void GameWindow::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

// Ends when the engine is asked to quit or the window closes; in the second case no further frame
// is run.
void GameWindow::Run(EngineCore& engine) {
    RenderSystem& render = engine.System<RenderSystem>();
    render.UseBackend(backend_.get());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine.QuitRequested()) {
        if (!PumpEvents(engine)) break;
        Uint64 now = SDL_GetPerformanceCounter();
        // Covers everything since the previous reading, including presenting and waiting. With
        // 1,000,000 ticks a second, 16,667 ticks give about 0.0167 s. Long stalls are passed on
        // unclamped.
        auto delta = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        engine.Frame(delta);
        Present();
        // Keep to the target frame rate when vsync runs faster (or is off); a minimised window
        // draws nothing worth seeing, so it idles at a few frames a second.
        int fps = impl_->pause.minimised() ? 10 : Application::targetFrameRate();
        // A target of zero or less means no limit.
        if (fps > 0) {
            double target = 1.0 / fps;
            for (;;) {
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                if (spent >= target) break;
                // Sleeps for most of the wait and spins through the rest, because SDL_Delay can
                // oversleep. At 60 fps with 6 ms spent, 10.67 ms remain: it sleeps 9 ms and polls
                // the counter for what is left.
                if (target - spent > 0.002) {
                    SDL_Delay(static_cast<Uint32>((target - spent - 0.001) * 1000));
                }
            }
        }
    }
    // The renderer holds a plain pointer to a backend that dies with this window, so it is
    // detached here, unless another backend has taken its place.
    if (RenderSystem* r = engine.FindSystem<RenderSystem>(); r && &r->backend() == backend_.get())
        r->UseBackend(nullptr);
}

}  // namespace engine
