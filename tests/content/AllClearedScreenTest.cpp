// After the last level of the level table, and before the table starts again, the game shows
// the all-cleared screen until the player presses its button; any other completed level goes
// straight on to the next, and the finished level holds still behind it. The completion of every
// level plays its chime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/PlayedGame.h"
#include "game/AllClearedScreen.h"
#include "game/GameSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/physicshash/StateHash.h"
#include "support/PlayCounter.h"

using namespace engine;
using namespace NewGame;

namespace {

class AllCleared : public content_test::PlayedGame {
protected:
    void Play(int savedIndex) {
        StartGame(savedIndex);
        sounds_.clear();
        engine_->System<AudioSystem>().UseBackend(
            std::make_unique<testing_support::PlayCounter>(sounds_));
        screen_ = manager_->GetAllClearedScreen();
        ASSERT_NE(screen_, nullptr);
        table_ = manager_->CurrentLevelTable();
        Frames(10);
    }
    // Completes the level in play and runs until the next level comes or the screen shows.
    void Complete() {
        manager_->ForceLevelComplete();
        finished_ = level();
        const GameSettings* settings = Main::GameSettings();
        int frames = static_cast<int>(
            (settings->LevelCompleteDelay() + settings->LevelCompleteDuration()) * 60 + 30);
        for (int i = 0; i < frames && level() == finished_.get() && !screen_->IsShowing(); ++i)
            Frames(1);
    }
    int Chimes() const {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), "audio/chime.wav"));
    }

    std::vector<std::string> sounds_;
    AllClearedScreen* screen_ = nullptr;
    const LevelTable* table_ = nullptr;
    Ref<Level> finished_;
};

TEST_F(AllCleared, TheLastLevelOfEachPassShowsItUntilItsButtonIsPressed) {
    const int count = Resources::Load<LevelTable>("levels/table.json")->Count();
    for (int pass : {0, 1}) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const int last = (pass + 1) * count - 1;
        Relaunch();
        Play(last);
        Complete();
        ASSERT_TRUE(screen_->IsShowing());
        EXPECT_EQ(Chimes(), 2) << "the completion's chime, and the screen's";
        EXPECT_EQ(PlayData::Load(1).levelIndex, last + 1) << "saved before the screen";
        const uint64_t shown = physics::StateHash();
        Frames(60 * 10);
        EXPECT_TRUE(screen_->IsShowing()) << "it waits for the player";
        EXPECT_EQ(level(), finished_.get()) << "no level is loaded meanwhile";
        EXPECT_EQ(physics::StateHash(), shown) << "the finished level holds still behind it";

        Tap(CentreOf("Canvas/AllCleared/Screen/PlayAgain"));
        Frames(2);
        EXPECT_FALSE(screen_->IsShowing());
        ASSERT_NE(level(), nullptr);
        EXPECT_NE(level(), finished_.get());
        EXPECT_EQ(level()->gameObject()->name(), table_->LoadTemplate(0)->gameObject()->name())
            << "the table starts again";
        EXPECT_EQ(Time::timeScale(), 1.f) << "and game time runs again";
    }
}

TEST_F(AllCleared, AnyOtherLevelGoesStraightOnToTheNext) {
    for (int savedIndex : {0, 7}) {
        SCOPED_TRACE("level " + std::to_string(savedIndex));
        Relaunch();
        Play(savedIndex);
        Complete();
        EXPECT_FALSE(screen_->IsShowing());
        EXPECT_NE(level(), finished_.get());
        EXPECT_EQ(manager_->GetPlayData().levelIndex, savedIndex + 1);
        EXPECT_EQ(Chimes(), 1);
    }
}

}  // namespace
