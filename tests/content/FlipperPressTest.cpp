// The flippers take the pointer as the cannon does: only a press that began on the playfield
// while their own level was in play swings them. Presses on the buttons, presses made while the
// result shows and presses held over into the next level leave them down. Every case goes
// through the engine's input, as a window's.
#include <gtest/gtest.h>

#include "content/PlayedGame.h"
#include "gimmicks/Flipper.h"
#include "platform/physics2d/Rigidbody2D.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr const char* kFlipperLevel = "levels/Level11.json";  // the paddles below Bob

class FlipperPress : public content_test::PlayedGame {
protected:
    Flipper* flipper() const {
        return level() ? level()->GetComponentInChildren<Flipper>() : nullptr;
    }
    // Whether the paddles of the level then in play went up at any frame of `frames`: the left
    // paddle rests turned up to +15 degrees and swings down to -45.
    bool RaisedWithin(int frames) {
        bool raised = false;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Flipper* f = flipper();
            const Rigidbody2D* left = f ? f->flipperLeftRb.get() : nullptr;
            raised = raised || (left && left->rotation() < -30);
        }
        return raised;
    }
};

TEST_F(FlipperPress, APressOnThePlayfieldRaisesThePaddlesUntilItsRelease) {
    StartGame(IndexOf(kFlipperLevel));
    ASSERT_NE(flipper(), nullptr);
    Frames(10);
    input().PointerDown(AimPoint());
    EXPECT_TRUE(RaisedWithin(3));
    input().PointerUp(AimPoint());
    Frames(3);
    EXPECT_FALSE(RaisedWithin(5)) << "down again after the release";
}

TEST_F(FlipperPress, APressOnAButtonLeavesThePaddlesDown) {
    for (const char* button : {"Canvas/PauseButton", "Canvas/RetryButton"}) {
        SCOPED_TRACE(button);
        StartGame(IndexOf(kFlipperLevel));
        Frames(10);
        math::Vec2 at = CentreOf(button);
        input().PointerDown(at);
        bool held = RaisedWithin(10);
        input().PointerUp(at);
        bool after = RaisedWithin(30);
        EXPECT_FALSE(held || after);
    }
}

TEST_F(FlipperPress, APressHeldThroughAPauseIsLetGo) {
    StartGame(IndexOf(kFlipperLevel));
    Frames(10);
    input().PointerDown(AimPoint());
    ASSERT_TRUE(RaisedWithin(3));
    for (int i = 0; i < 2; ++i) {  // Escape pauses, then resumes
        input().KeyDown(Key::Escape);
        Frames(1);
        input().KeyUp(Key::Escape);
        Frames(1);
    }
    EXPECT_FALSE(RaisedWithin(30)) << "the finger held since before the pause";
    input().PointerUp(AimPoint());
}

TEST_F(FlipperPress, APressWhileTheResultShowsLeavesThePaddlesDown) {
    StartGame(IndexOf(kFlipperLevel));
    Frames(10);
    manager_->ForceLevelComplete();
    Frames(2);
    input().PointerDown(AimPoint());
    EXPECT_FALSE(RaisedWithin(30));
    input().PointerUp(AimPoint());
}

TEST_F(FlipperPress, APressHeldFromTheResultIntoTheFlippersLevelIsNotItsOwn) {
    StartGame(IndexOf(kFlipperLevel) - 1);
    Frames(10);
    manager_->ForceLevelComplete();
    Frames(5);
    input().PointerDown(AimPoint());
    FramesUntilNewLevel(60 * 6);
    ASSERT_NE(flipper(), nullptr) << "the flippers' level came";
    EXPECT_FALSE(RaisedWithin(60));
    input().PointerUp(AimPoint());
    Frames(2);

    // A press of its own, made in the new level, swings them again.
    input().PointerDown(AimPoint());
    EXPECT_TRUE(RaisedWithin(3));
    input().PointerUp(AimPoint());
}

}  // namespace
