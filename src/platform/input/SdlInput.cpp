// Translates window events into input events: window coordinates (top-left origin, in points)
// become drawable pixels with the origin at the bottom left.
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Screen.h"

namespace engine {

namespace {

using Kind = InputEvent::Kind;

// Drawable pixels per window point: above 1 on high-density screens.
math::Vec2 PixelScale(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0, h = 0;
    // An unknown window leaves both sizes at 0, which ends in a scale of 1 below instead of a
    // division by zero.
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return {1, 1};
    // A window 800 points wide drawn 1600 pixels wide gives 2 across.
    return {float(Screen::width()) / float(w), float(Screen::height()) / float(h)};
}

math::Vec2 FromWindow(float x, float y, math::Vec2 scale) {
    // Flips y: with a height of 1080 and a scale of 2, y 0 becomes 1079 and y 500 becomes 79.
    return {x * scale.x, float(Screen::height() - 1) - y * scale.y};
}

// Fingers come normalised to 0..1 across the window; 1 is the last pixel.
math::Vec2 FromNormalised(float x, float y) {
    // The clamp keeps a screen of size 0 from giving negative positions. At 1920 by 1080, (1, 0)
    // becomes (1919, 1079), the top right pixel.
    float w = float(std::max(Screen::width() - 1, 0)), h = float(std::max(Screen::height() - 1, 0));
    return {x * w, h - y * h};
}

// Keys without a case give no value and Translate drops them, so a new Key needs a case here to be
// heard.
std::optional<Key> KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        default:
            return std::nullopt;
    }
}

// SDL numbers the middle button 2 and the right one 3, so the two change places here. Other
// buttons give -1, which Translate drops, so the ids sent on stay within 0 to 2.
int MouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Gives the one input event that stands for an SDL event, or nothing when it is to be ignored.
// Fields a kind does not use keep their defaults.
std::optional<InputEvent> Translate(const SDL_Event& sdl) {
    InputEvent e;
    switch (sdl.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches drive the pointer themselves; SDL's mouse copies of them would count twice.
            if (sdl.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int b = MouseButtonOf(sdl.button.button);
            if (b < 0) return std::nullopt;
            e.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
            e.id = b;
            e.position = FromWindow(float(sdl.button.x), float(sdl.button.y),
                                    PixelScale(sdl.button.windowID));
            return e;
        }
        case SDL_MOUSEMOTION: {
            if (sdl.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            math::Vec2 scale = PixelScale(sdl.motion.windowID);
            e.kind = Kind::MouseMove;
            e.position = FromWindow(float(sdl.motion.x), float(sdl.motion.y), scale);
            // Taken from SDL's own relative motion, not from positions, so it goes on in relative
            // mouse mode while the pointer stays put. Only the sign of y flips, as a difference
            // needs no offset: a motion of (3, 5) at scale 2 becomes (6, -10).
            e.delta = {float(sdl.motion.xrel) * scale.x, -float(sdl.motion.yrel) * scale.y};
            return e;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            e.kind = sdl.type == SDL_FINGERDOWN ? Kind::FingerDown
                     : sdl.type == SDL_FINGERUP ? Kind::FingerUp
                                                : Kind::FingerMove;
            e.id = sdl.tfinger.fingerId;
            e.position = FromNormalised(sdl.tfinger.x, sdl.tfinger.y);
            return e;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send repeated key-downs; passing them on would queue, and
            // record, many presses for one.
            if (sdl.key.repeat) return std::nullopt;
            auto key = KeyOf(sdl.key.keysym.scancode);
            if (!key) return std::nullopt;
            e.kind = sdl.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
            e.key = *key;
            return e;
        }
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has focus never reach us.
            if (sdl.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return std::nullopt;
            e.kind = Kind::ReleaseAll;
            return e;
        default:
            return std::nullopt;
    }
}

}  // namespace

void HandleSdlEvent(const SDL_Event& event) {
    EngineCore* engine = EngineCore::Current();
    // Without a current engine the event is dropped. Otherwise it is only queued, and
    // InputSystem::BeginFrame applies or discards it later.
    if (!engine) return;
    if (auto translated = Translate(event)) engine->System<InputSystem>().Queue(*translated);
}

}  // namespace engine
