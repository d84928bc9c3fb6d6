// The shipped guide-line prototype scene, run headless: a figure walking forward follows the
// line through every checkpoint to the end, the counter counts them and the banner goes up.
#include <string>

#include "BuildPaths.h"
#include "game/LevelComplete.h"
#include "game/ResourceDisplay.h"
#include "platform/core/FindObjects.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "prototype/GuidanceLine.h"
#include "prototype/GuideLineProgress.h"
#include "prototype/Player.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class PrototypeScene : public testing_support::EngineTest {
protected:
    // A fatal failure here keeps the test body from running, so the tests use progress_ and line_
    // without null checks. Both point into the scene loaded for this one test, so a line walked to
    // its end is not carried into another.
    void SetUp() override {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/prototype.json"));
        progress_ = FindObjectOfType<GuidanceLine::GuideLineProgress>();
        ASSERT_NE(progress_, nullptr);
        line_ = progress_->guideLine.get();
        ASSERT_NE(line_, nullptr);
    }

    GuidanceLine::GuideLineProgress* progress_ = nullptr;
    GuidanceLine::GuidanceLine* line_ = nullptr;
};

}  // namespace

TEST_F(PrototypeScene, LoadsCleanAndStandsTheFigureOnTheGroundUnderTheMainCamera) {
    Frames(30);
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
    auto* player = FindObjectOfType<GuidanceLine::Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_EQ(line_->checkPoints.size(), 3u);
    EXPECT_GT(line_->AllPoints().size(), 40u);
    EXPECT_FALSE(progress_->banner->main->enabled()) << "the banner waits for the end";
}

TEST_F(PrototypeScene, WalkingForwardPassesEveryCheckpointAndReachesTheEnd) {
    // The key is never released, so it stays held through the frames after the end as well.
    engine_->System<InputSystem>().KeyDown(Key::W);
    int frames = 0;
    // Reaching the end disables the line, which stops the loop early; the cap of 900 frames, 15 s
    // at 60 a second, makes a stuck figure fail the test instead of hanging it.
    while (line_->enabled() && frames < 900) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(line_->enabled()) << "the end was not reached in 15 s";
    EXPECT_TRUE(line_->checkPoints.empty());
    EXPECT_EQ(line_->gameObject()->childCount(), 0u) << "the end beacon goes with the line";
    // Two more seconds let the display settle before it is read: the counter must show 3 and the
    // banner's scale lie within 0.001 of 1.
    Frames(120);
    EXPECT_EQ(progress_->Consumed(), 3);
    EXPECT_TRUE(progress_->BannerShown());
    EXPECT_TRUE(progress_->banner->main->enabled());
    EXPECT_NEAR(progress_->banner->main->transform()->localScale().x, 1, 1e-3f);
    EXPECT_EQ(progress_->counter->Number(), 3);
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}
