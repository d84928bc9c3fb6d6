/*
 * Tests the level-complete banner: a main picture that pops up to full size and a back picture
 * that grows and fades behind it. The fixture builds the banner from the game's own template and
 * lets it start. Most tests then switch off its automatic update, step it by hand and compare
 * snapshots of what is visible. Show restarts the animation, so one banner can be run several
 * times within a test.
 */
#include "game/LevelComplete.h"

#include "BuildPaths.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/ui/UiFixture.h"

using namespace engine;
using Brisquel::HyperCasual::LevelComplete;

namespace {

/// The shipped banner on a canvas.
class Banner : public testing_support::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        auto tpl = Resources::Load<ObjectTemplate>("templates/LevelCompleteBanner.json");
        ASSERT_NE(tpl, nullptr);
        banner_ = Instantiate(*tpl, canvasObject_->transform())->GetComponent<LevelComplete>();
        // The banner has to start before its pictures are read; the tests count on it being hidden
        // from then on.
        Frames(1);
        main_ = banner_->main.get();
        back_ = banner_->back.get();
        ASSERT_TRUE(main_ && back_);
    }

    // The visible result of the animation, taken as plain values so that a later step can be
    // compared with an earlier one.
    struct State {
        bool mainShown, backShown;
        float mainScale, backScale, backAlpha;
    };
    State Now() const {
        return {main_->enabled(), back_->enabled(), main_->transform()->localScale().x,
                back_->transform()->localScale().x, back_->GetColor().a};
    }
    // The default tolerance of 0 asks for exact equality; only the frame rate comparison passes a
    // small margin for rounding.
    static void ExpectSame(const State& a, const State& b, float within = 0) {
        EXPECT_EQ(a.mainShown, b.mainShown);
        EXPECT_EQ(a.backShown, b.backShown);
        EXPECT_NEAR(a.mainScale, b.mainScale, within);
        EXPECT_NEAR(a.backScale, b.backScale, within);
        EXPECT_NEAR(a.backAlpha, b.backAlpha, within);
    }
    /// Shown, and no longer driven by the frames: the test steps it by hand.
    void ShowStill() {
        banner_->autoUpdate = false;
        banner_->Show();
    }

    LevelComplete* banner_ = nullptr;
    Image* main_ = nullptr;
    Image* back_ = nullptr;
};

}  // namespace

TEST_F(Banner, IsHiddenOnceStartedAndShowPopsFromNothing) {
    EXPECT_FALSE(main_->enabled());
    EXPECT_FALSE(back_->enabled());
    banner_->Show();
    ExpectSame(Now(), {true, true, 0, 0, 1});
    EXPECT_EQ(main_->GetColor(), math::ColorRGBA::White());
    Frames(30);  // half a second, by itself
    State s = Now();
    EXPECT_GT(s.mainScale, 0.98f);
    EXPECT_GT(s.backScale, 1.15f);
    EXPECT_LT(s.backAlpha, 0.2f);
}

TEST_F(Banner, WithoutAnimationShowsFullSizeWithNoBackAndStaysPut) {
    banner_->SetEnableAnimation(false);
    ShowStill();
    State shown = Now();
    // The back's scale is compared with itself, which leaves it open: the picture is not shown, so
    // its size does not matter.
    ExpectSame(shown, {true, false, 1, shown.backScale, 1});
    banner_->ManualUpdate(0.1f);
    ExpectSame(Now(), shown);
}

TEST_F(Banner, AfterHideAStepChangesNothing) {
    ShowStill();
    banner_->ManualUpdate(0.05f);
    banner_->Hide();
    State hidden = Now();
    EXPECT_FALSE(hidden.mainShown);
    EXPECT_FALSE(hidden.backShown);
    banner_->ManualUpdate(0.5f);
    ExpectSame(Now(), hidden);
}

TEST_F(Banner, AStepOfNoTimeMovesNothingAndAHugeOneLandsOnEveryTarget) {
    ShowStill();
    banner_->ManualUpdate(0.05f);
    State before = Now();
    banner_->ManualUpdate(0);
    ExpectSame(Now(), before);
    // A step this long must neither overshoot nor produce an invalid number. The comparison is
    // exact: main scale 1, back at its largest scale, alpha 0.
    banner_->ManualUpdate(1e30f);
    ExpectSame(Now(), {true, true, 1, banner_->backMaxScale, 0});
}

TEST_F(Banner, TheSameSecondGivesTheSameStateAtAnyFrameRate) {
    ShowStill();
    // Eight steps of 1/60 s and four of 1/30 s both make about 0.133 s, a moment when the pictures
    // are still moving, so an error that depends on the step length would show.
    for (int i = 0; i < 8; ++i) banner_->ManualUpdate(1.f / 60);
    State at60 = Now();
    banner_->Show();
    for (int i = 0; i < 4; ++i) banner_->ManualUpdate(1.f / 30);
    ExpectSame(Now(), at60, 1e-5f);
    // And over a whole second, where everything is close to its end.
    banner_->Show();
    for (int i = 0; i < 60; ++i) banner_->ManualUpdate(1.f / 60);
    at60 = Now();
    banner_->Show();
    for (int i = 0; i < 30; ++i) banner_->ManualUpdate(1.f / 30);
    ExpectSame(Now(), at60, 1e-5f);
}

TEST_F(Banner, WithoutItsPicturesItWarnsNamingThemAndRunsOn) {
    auto* bare = GameObject::Create("BareBanner")->AddComponent<LevelComplete>();
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "LevelComplete \"BareBanner\": no back, main"), 1)
        << log_.Dump();
    // Nothing is checked after these calls; the test passes if they run to the end without the
    // pictures.
    bare->Show();
    bare->ManualUpdate(0.1f);
    bare->Hide();
}
