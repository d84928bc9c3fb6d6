/*
 * Feeds key and mouse events into the input system, runs frames of chosen length and reads named
 * axes and buttons back through the static Input facade. Events are queued before a frame and take
 * effect in it, so each check follows a Frames call. Axis expectations depend on the frame length,
 * which is why those calls pass it explicitly.
 */
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AxesAndButtons : public testing_support::EngineTest {
protected:
    InputSystem& input() { return engine_->System<InputSystem>(); }
};

}  // namespace

TEST_F(AxesAndButtons, KeyAxesEaseTowardsTheKeysAndSnapThroughZeroOnReversal) {
    input().KeyDown(Key::D);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // Full deflection is approached at 3 units a second: 0.1 s gives 0.3. Five more such frames
    // would reach 1.8, hence the clamp below.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1) << "clamped at full deflection";

    input().KeyUp(Key::D);
    input().KeyDown(Key::Left);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5) << "reversal restarts from zero";

    input().KeyUp(Key::Left);
    // The same rate applies on the way back: 0.05 s moves the axis 0.15, from -0.3 to -0.15.
    Frames(1, 0.05f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5) << "released keys fall back to rest";

    input().KeyDown(Key::W);
    input().KeyDown(Key::Down);
    Frames(1, 0.1f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0) << "opposite keys cancel";
    input().KeyUp(Key::Down);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
}

TEST_F(AxesAndButtons, MouseAxesFollowThisFramesMotionOnly) {
    input().PointerMove({100, 100});
    // This frame uses up the jump to the starting point, so the next one measures from (100, 100).
    Frames(1);
    input().PointerMove({110, 90});
    input().PointerMove({130, 95});
    Frames(1);
    // Both moves add up, at 0.1 per pixel: x goes from 100 to 130, y from 100 to 95.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);      // 30 px right
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -0.5f, 1e-5);  // 5 px down
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(AxesAndButtons, NamedButtonsFollowTheirKeys) {
    const struct {
        const char* button;
        Key key;
    } cases[] = {{"Jump", Key::Space}, {"Cancel", Key::Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        input().KeyDown(c.key);
        Frames(1);
        EXPECT_TRUE(Input::GetButtonDown(c.button));
        EXPECT_TRUE(Input::GetButton(c.button));
        Frames(1);
        EXPECT_FALSE(Input::GetButtonDown(c.button));
        EXPECT_TRUE(Input::GetButton(c.button));
        input().KeyUp(c.key);
        Frames(1);
        EXPECT_TRUE(Input::GetButtonUp(c.button));
        EXPECT_FALSE(Input::GetButton(c.button));
    }
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(AxesAndButtons, UnknownNamesReadAsRestAndAreReportedOnce) {
    input();
    EXPECT_EQ(Input::GetAxis("Throttle"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0);
    EXPECT_FALSE(Input::GetButton("Crouch"));
    // Both axis getters asked for this name, yet one report is expected between them.
    EXPECT_EQ(log_.Count(LogLevel::Error, "axis \"Throttle\""), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error, "button \"Crouch\""), 1);
}
