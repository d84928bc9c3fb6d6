/*
 * Builds SDL events by hand, passes them to HandleSdlEvent and checks after a frame what the Input
 * facade reports. The handler has to turn SDL's top-left origin into a bottom-left one, scale
 * normalised finger positions to pixels and drop events that would count twice. Losing the
 * window's focus must release what is held.
 */
#include <SDL2/SDL.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/runtime/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Events as the window's pump would hand them over; there is no window, so one window point
// is one pixel.
class SdlInput : public testing_support::EngineTest {
protected:
    SdlInput() {
        Screen::SetSize(720, 1280);
        // HandleSdlEvent is given no input system, so the fixture asks the engine for it before
        // the first event arrives.
        engine_->System<InputSystem>();
    }

    // The device id tells a real mouse from the copies SDL makes of touches, which carry
    // SDL_TOUCH_MOUSEID. Positions are in window points, counted from the top.
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
};

}  // namespace

TEST_F(SdlInput, MousePositionsAreFlippedToABottomLeftOrigin) {
    HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), math::Vec3(100, 1279, 0))
        << "the top row is the last pixel row";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 110;
    motion.motion.y = 1279;
    // The relative motion is filled in by hand, as no window derives it. At 0.1 per pixel, 1279
    // downwards reads as -127.9.
    motion.motion.xrel = 10;
    motion.motion.yrel = 1279;
    HandleSdlEvent(motion);
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), math::Vec3(110, 0, 0));
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -127.9f, 1e-3) << "moving down the window is negative";

    HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 110, 1279));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInput, FingersMapFromNormalisedWindowCoordinatesAndTheirMouseCopiesAreIgnored) {
    HandleSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    // SDL also reports the finger as a mouse click; it must not count twice.
    HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // Scaling uses the size less one, so that 1.0 falls on the last pixel and not beyond it. The
    // height is flipped first: 0.25 from the top is 0.75 from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.5f * 719);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 0.75f * 1279);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), math::Vec3(0.5f * 719, 0.75f * 1279, 0));

    HandleSdlEvent(Finger(SDL_FINGERMOTION, 42, 1.f, 0.f));
    HandleSdlEvent(Finger(SDL_FINGERUP, 42, 1.f, 0.f));
    // If this copy counted, the pointer would end at the left edge instead of at the finger's x of
    // 719.
    HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID));
    Frames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), math::Vec3(719, 1279, 0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInput, KeysIgnoreRepeatsAndFocusLossReleasesThem) {
    HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "auto-repeat is not a new press";

    // No key-up event is sent for Space; the loss of focus alone has to release it.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    HandleSdlEvent(focus);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}
