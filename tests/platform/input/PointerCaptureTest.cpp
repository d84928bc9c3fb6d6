/*
 * Walks the pointer capture through its states, where it is held while wanted and not let go, and
 * then checks that the Cursor facade reaches the current engine's capture and keeps nothing across
 * a relaunch.
 */
#include "platform/input/PointerCapture.h"

#include <gtest/gtest.h>

#include "platform/input/Cursor.h"
#include "support/EngineFixture.h"

using engine::PointerCapture;

TEST(PointerCapture, HeldWhileWantedUntilLetGoAndTakenAgainByAClick) {
    PointerCapture capture;
    EXPECT_FALSE(capture.held());
    capture.OnClick();
    EXPECT_FALSE(capture.held()) << "a click alone does not capture";
    capture.SetWanted(true);
    EXPECT_TRUE(capture.held());
    capture.Release();  // Escape or focus loss
    EXPECT_FALSE(capture.held());
    EXPECT_TRUE(capture.wanted());
    capture.OnClick();
    EXPECT_TRUE(capture.held());
}

TEST(PointerCapture, NoLongerWantedForgetsThatItWasLetGo) {
    PointerCapture capture;
    capture.SetWanted(true);
    capture.Release();
    // Dropping the wish also clears the memory of the release. Without that, the next request
    // would stay unheld until a click.
    capture.SetWanted(false);
    capture.SetWanted(true);
    EXPECT_TRUE(capture.held()) << "a scene asking anew gets the pointer";
    capture.SetWanted(false);
    capture.Release();
    EXPECT_FALSE(capture.held());
}

class CursorFacade : public testing_support::EngineTest {};

TEST_F(CursorFacade, ForwardsToTheCurrentEngineAndStartsFreshWithEach) {
    EXPECT_FALSE(engine::Cursor::captureWanted());
    engine::Cursor::SetCaptureWanted(true);
    EXPECT_TRUE(engine::Cursor::captureHeld());
    // The wish is still set here, so the check below would catch state that outlived the engine.
    Relaunch();
    EXPECT_FALSE(engine::Cursor::captureWanted());
}
