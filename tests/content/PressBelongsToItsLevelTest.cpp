// The cannon follows only a press that began on the playfield while its own level was in play:
// presses on buttons, presses made or held while a result shows and presses carried into the
// next level neither aim nor fire. Every case goes through the engine's input, as a window's.
#include <gtest/gtest.h>

#include "balls/PipeCannon.h"
#include "content/PlayedGame.h"
#include "game/UIManager.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/AnimationPlayer.h"

using namespace engine;
using namespace NewGame;

namespace {

class PressOwnership : public content_test::PlayedGame {
protected:
    // What the cannon in play did over some frames.
    struct Seen {
        bool aimLine = false;
        bool fired = false;
    };
    void StartWithLoadedCannon() {
        StartGame(2);
        Frames(90);  // the balls drop into the cannon
        ASSERT_FALSE(cannon()->MagazineQueue().empty());
    }
    // Runs `frames` frames, noting whether the cannon of the level then in play showed its aim
    // line or fired.
    Seen Watch(int frames) {
        Seen seen;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            PipeCannon* c = cannon();
            if (!c) continue;
            seen.aimLine = seen.aimLine || c->lineRenderer->enabled();
            seen.fired = seen.fired || c->IsShooting();
        }
        return seen;
    }
    bool CompletionShown() const {
        return manager_->GetUIManager()->LevelCompleteAnimation()->gameObject()->activeSelf();
    }
};

TEST_F(PressOwnership, APressOnThePlayfieldAimsAndItsReleaseFires) {
    StartWithLoadedCannon();
    input().PointerDown(AimPoint());
    Seen held = Watch(5);
    EXPECT_TRUE(held.aimLine);
    EXPECT_FALSE(held.fired);
    input().PointerUp(AimPoint());
    Seen released = Watch(2);
    EXPECT_TRUE(released.fired);
}

TEST_F(PressOwnership, APressOnTheRetryButtonNeitherAimsNorFiresAndRetries) {
    StartWithLoadedCannon();
    Ref<Level> before(level());
    math::Vec2 button = CentreOf("Canvas/RetryButton");
    input().PointerDown(button);
    Seen held = Watch(10);
    input().PointerUp(button);
    Frames(1);
    EXPECT_FALSE(before) << "the retry reloads the level";
    Seen after = Watch(60);
    EXPECT_FALSE(held.aimLine || after.aimLine);
    EXPECT_FALSE(held.fired || after.fired) << "no ball is fired before or after the reset";
}

TEST_F(PressOwnership, AfterCompletionAPressShowsNoAimLineAndFiresNothing) {
    StartWithLoadedCannon();
    manager_->ForceLevelComplete();
    input().PointerDown(AimPoint());
    Seen held = Watch(20);
    input().PointerUp(AimPoint());
    Seen released = Watch(2);
    EXPECT_FALSE(held.aimLine);
    EXPECT_FALSE(held.fired || released.fired);
}

TEST_F(PressOwnership, APressHeldFromTheResultIntoTheNextLevelIsNotTheNextLevelsOwn) {
    StartWithLoadedCannon();
    manager_->ForceLevelComplete();
    Frames(5);
    input().PointerDown(AimPoint());
    FramesUntilNewLevel(60 * 6);
    ASSERT_EQ(level()->CurrentState(), Level::State::Playing);
    Seen held = Watch(90);  // the new level's balls are loaded meanwhile
    ASSERT_FALSE(cannon()->MagazineQueue().empty());
    input().PointerUp(AimPoint());
    Seen released = Watch(5);
    EXPECT_FALSE(held.aimLine);
    EXPECT_FALSE(held.fired || released.fired);

    // A press of its own, made in the new level, is followed again.
    input().PointerDown(AimPoint());
    EXPECT_TRUE(Watch(3).aimLine);
    input().PointerUp(AimPoint());
    EXPECT_TRUE(Watch(2).fired);
}

TEST_F(PressOwnership, APressMadeWhileTheResultShowsFiresNothingThenOrInTheNextLevel) {
    StartWithLoadedCannon();
    manager_->ForceLevelComplete();
    for (int i = 0; i < 60 * 4 && !CompletionShown(); ++i) Frames(1);
    ASSERT_TRUE(CompletionShown());
    Seen during;
    Ref<Level> finished(level());
    // Taps all through the display and the change to the next level.
    for (int i = 0; i < 60 * 4 && level() == finished.get(); i += 4) {
        input().PointerDown(AimPoint());
        Seen a = Watch(2);
        input().PointerUp(AimPoint());
        Seen b = Watch(2);
        during.aimLine = during.aimLine || a.aimLine || b.aimLine;
        during.fired = during.fired || a.fired || b.fired;
    }
    ASSERT_FALSE(finished) << "the next level came";
    Seen next = Watch(90);
    EXPECT_FALSE(during.aimLine || next.aimLine);
    EXPECT_FALSE(during.fired || next.fired);
}

}  // namespace
