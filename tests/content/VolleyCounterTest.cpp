// The ball counter at the foot of the screen: a pip per ball of the level, lit while it is in
// the cannon, on a warning colour while some are out, and a volley fired before every ball is
// back called out as partial.
#include <gtest/gtest.h>

#include <string>

#include "content/PlayedGame.h"
#include "game/VolleyCounter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace NewGame;

namespace {

// Plays a real level and compares what the ball counter shows with its own loaded and total
// counts. SetUp hands each test a full cannon, Fire empties it, and the tests then step frames
// while balls return, reading pips, titles and background colour after each change.
class BallCounter : public content_test::PlayedGame {
protected:
    void SetUp() override {
        StartGame(2);
        counter_ = Find("Canvas/VolleyCounter")->GetComponent<VolleyCounter>();
        ASSERT_NE(counter_, nullptr);
        for (int i = 0; i < 300 && !AllLoaded(); ++i) Frames(1);
        ASSERT_TRUE(AllLoaded());
    }
    // A total of zero would equal a loaded count of zero, so it must not pass as full.
    bool AllLoaded() const { return counter_->Total() > 0 && counter_->Loaded() == Total(); }
    int Total() const { return counter_->Total(); }
    // The pips shown, lit ('o') or dim ('.'), in order.
    std::string Pips() const {
        std::string shown;
        // Hidden pips add no character, so comparing with PipsFor checks the number of pips shown
        // as well as their order.
        for (const auto& pip : counter_->pips)
            if (pip->gameObject()->activeSelf())
                shown += pip->GetColor() == counter_->loadedPip ? 'o' : '.';
        return shown;
    }
    static std::string PipsFor(int loaded, int total) {
        // Needs loaded to be at most total; 1 of 3 gives "o..".
        return std::string(static_cast<size_t>(loaded), 'o') +
               std::string(static_cast<size_t>(total - loaded), '.');
    }
    bool Says(const char* title) const {
        // Both titles are checked, so showing the two together fails for either name.
        return counter_->title->activeSelf() == (std::string(title) == "BALLS") &&
               counter_->partialTitle->activeSelf() == (std::string(title) == "PARTIAL!");
    }
    bool Warns() const { return counter_->background->GetColor() == counter_->partialColor; }
    void Fire() {
        input().PointerDown(AimPoint());
        Frames(3);
        input().PointerUp(AimPoint());
        Frames(2);
    }

    VolleyCounter* counter_ = nullptr;
};

TEST_F(BallCounter, AFullVolleyAndTheBallsComingBack) {
    const int total = Total();
    ASSERT_GE(total, 3);
    EXPECT_EQ(Pips(), PipsFor(total, total));
    EXPECT_TRUE(Says("BALLS"));
    EXPECT_FALSE(Warns());
    Fire();
    EXPECT_FALSE(counter_->ShowsPartialVolley());
    EXPECT_EQ(Pips(), PipsFor(0, total));
    EXPECT_TRUE(Warns()) << "balls are out";
    for (int i = 0; i < 60 * 20 && !AllLoaded(); ++i) {
        Frames(1);
        // Checked after every frame, so pips that lag behind the count fail even if they catch up
        // later.
        ASSERT_EQ(Pips(), PipsFor(counter_->Loaded(), total));
    }
    ASSERT_TRUE(AllLoaded());
    EXPECT_EQ(Pips(), PipsFor(total, total));
    EXPECT_TRUE(Says("BALLS"));
    EXPECT_FALSE(Warns());
}

TEST_F(BallCounter, AVolleyFiredBeforeEveryBallIsBackIsCalledPartial) {
    Fire();
    // Waits for a first ball back and the previous volley to end; the asserts below catch a
    // timeout or a cannon already full.
    for (int i = 0; i < 60 * 20 && (counter_->Loaded() == 0 || cannon()->IsShooting()); ++i)
        Frames(1);
    // Read before firing, which changes the loaded count.
    int loaded = counter_->Loaded();
    ASSERT_GT(loaded, 0);
    ASSERT_LT(loaded, Total()) << "fired with some balls still out";
    Fire();
    EXPECT_TRUE(counter_->ShowsPartialVolley());
    EXPECT_EQ(counter_->Fired(), loaded);
    EXPECT_TRUE(Says("PARTIAL!"));
    EXPECT_TRUE(Warns());
    // The cast drops a part frame and the two extra frames cover it: 1.5 seconds would give 92.
    Frames(static_cast<int>(counter_->partialNoticeSeconds * 60) + 2);
    EXPECT_FALSE(counter_->ShowsPartialVolley());
    EXPECT_TRUE(Says("BALLS"));
}

}  // namespace
