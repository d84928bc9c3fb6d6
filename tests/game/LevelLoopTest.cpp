/*
 * Plays the whole level loop in a small game scene: load a level, save progress, wait for its end,
 * show the result and load the next or the same level. The fixture sends saves to a temporary
 * folder and resources to the test data, so a test chooses its starting level by saving an index
 * before the scene loads. Levels are completed by destroying their restraints, failed by a call or
 * retried by the button, and then frames run until the manager holds another level. The checks
 * read the saved index, the queued analytics events and the result displays.
 */
#include <algorithm>
#include <limits>

#include <fstream>
#include "BuildPaths.h"
#include "analytics/CpiTestKit.h"
#include "camera/CameraManager.h"
#include "game/EffectManager.h"
#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/TutorialHand.h"
#include "game/UIManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/FindObjects.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Settings.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;
using Brisquel::HyperCasual::CpiTestKit;

namespace {

// The game scene of tests/data/scenes/game.json: Main, the game manager with a level table of
// three entries (held, free, held), result displays, camera, effects and the kit.
class LevelLoop : public testing_support::EngineTest {
protected:
    LevelLoop() {
        // Set before any scene loads, so that the first load already finds the empty temporary
        // folder and counts as a fresh install.
        DataFolder::SetOverride(data_.path());
        Resources::SetRoot(TEST_DATA_DIR);
    }
    // The engine goes before the data folder it may still write into.
    ~LevelLoop() override { engine_.reset(); }
    void StartGame(int savedIndex = 0) {
        // Index 0 writes no file, which keeps the plain call a fresh install.
        if (savedIndex != 0) {
            PlayData d;
            d.levelIndex = savedIndex;
            d.Save();
        }
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json")) << log_.Dump();
        Frames(1);
        manager_ = Main::GameManager();
        ASSERT_NE(manager_, nullptr) << log_.Dump();
    }
    Level* level() const { return manager_->CurrentLevel(); }
    // Reads the save back instead of asking the manager, so it shows what a new launch would find.
    // The 1 is the data version of a record that has none stored.
    int SavedIndex() const { return PlayData::Load(1).levelIndex; }
    int Events(Brisquel::HyperCasual::AnalyticsEventType type) const {
        const auto& q = Main::CpiTestKit()->analytics()->eventQueue();
        int n = 0;
        for (size_t i = 0; i < q.size(); ++i) n += q[i].Type() == type;
        return n;
    }
    void BreakAllRestraints() {
        std::vector<RagdollRestraint*> restraints;
        level()->gameObject()->GetComponentsInChildren(restraints);
        // The restraints were gathered in a vector first, so destroying their objects cannot
        // disturb the search through the hierarchy.
        for (auto* r : restraints) Object::Destroy(r->gameObject());
    }
    // Frames until the loop has loaded a level other than `old`.
    void FramesUntilNewLevel(Level* old, int limit = 600) {
        Ref<Level> before(old);
        // Compares pointers only and does not read from the old level, which may be gone by then.
        // A null current level also ends the wait, as does the limit, so callers check the result
        // themselves.
        for (int i = 0; i < limit && manager_->CurrentLevel() == before.raw(); ++i) Frames(1);
    }

    testing_support::TempFolder data_;
    GameManager* manager_ = nullptr;
};

using EventType = Brisquel::HyperCasual::AnalyticsEventType;

// Counts the levels still active when the frame is drawn: LateUpdate runs after the level loop
// and right before rendering.
class ActiveLevelCensus : public Component {
public:
    // The highest number seen in any frame, so a single frame with two levels is enough to be
    // noticed.
    int most = 0;
    void LateUpdate() override {
        std::vector<Level*> levels;
        FindObjectsOfType(levels);
        most = std::max(most, static_cast<int>(levels.size()));
    }
};

}  // namespace

TEST_F(LevelLoop, FreshInstallLoadsTheFirstLevelAndSavesAtOnce) {
    StartGame();
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject()->name(), "Held");
    PlayData::WaitForSaves();  // the save is asked for at once; the writer puts it on disk
    EXPECT_TRUE(std::filesystem::exists(data_ / "ngplaydata"));
    EXPECT_EQ(SavedIndex(), 0);
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
    EXPECT_EQ(Events(EventType::LevelStart), 1);
    EXPECT_FALSE(manager_->GetUIManager()->LevelCompleteAnimation()->gameObject()->activeSelf());
    // Ten copies of each effect were made before the first level.
    EXPECT_EQ(manager_->GetEffectManager()->transform()->childCount(), 20);
}

TEST_F(LevelLoop, CompletingShowsTheDisplayReportsTheEndAndMovesOn) {
    StartGame();
    Level* first = level();
    BreakAllRestraints();
    // Two frames are enough to notice the completion but far less than the delay, so the first
    // level still exists and can be asked for its state.
    Frames(2);
    EXPECT_EQ(first->CurrentState(), Level::State::Completed);
    Frames(60);  // the completion delay (0.5 s in the test settings) has passed
    EXPECT_TRUE(manager_->GetUIManager()->LevelCompleteAnimation()->gameObject()->activeSelf());
    FramesUntilNewLevel(first);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject()->name(), "Free");
    EXPECT_EQ(SavedIndex(), 1);
    EXPECT_EQ(Events(EventType::LevelEnd), 1);
    EXPECT_EQ(Events(EventType::LevelStart), 2);
    EXPECT_FALSE(manager_->GetUIManager()->LevelCompleteAnimation()->gameObject()->activeSelf());
    // "Free" has no restraints: it completes on its first frame and the table goes on.
    FramesUntilNewLevel(level());
    EXPECT_EQ(SavedIndex(), 2);
}

TEST_F(LevelLoop, JustLoopedIsTrueOnlyOnTheFirstPassThroughTheLastEntry) {
    struct Case {
        int savedIndex;
        bool justLooped;
    };
    // The table has three entries. Index 2 is entry 2 on the first pass (2 / 3 = 0) and index 5 is
    // entry 2 on the second (5 / 3 = 1), so only the first case may report the loop.
    for (Case c : {Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(c.savedIndex);
        Relaunch();
        StartGame(c.savedIndex);
        EXPECT_EQ(level()->gameObject()->name(), "Held") << "index 2 and 5 both map to entry 2";
        BreakAllRestraints();
        FramesUntilNewLevel(level());
        EXPECT_EQ(SavedIndex(), c.savedIndex + 1);
        const auto& data = Main::CpiTestKit()->saveData();
        ASSERT_TRUE(data.has_value());
        std::string loopLines = (data_ / "attribution.jsonl").string();
        std::string text;
        {
            // The inner block closes the stream before the file is removed below.
            std::ifstream in(loopLines);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        bool loopReported = text.find("smpl03") != std::string::npos;
        EXPECT_EQ(loopReported, c.justLooped) << text;
        // Without this the second case would still find the line written by the first.
        std::filesystem::remove(loopLines);
    }
}

TEST_F(LevelLoop, RetryReloadsTheSameLevelAndSavesAgainWithoutALevelEnd) {
    StartGame(1);
    // "Free" at index 1 completes by itself; go to index 0's twin at 3 instead.
    Relaunch();
    StartGame(3);
    Level* first = level();
    // Every save draws a fresh salt, so a file written again differs from the one before.
    const std::string before = testing_support::ReadText(data_ / "ngplaydata");
    manager_->OnRetryButton();
    // Five frames must do: a retry does not wait for the completion delay or for a result display.
    FramesUntilNewLevel(first, 5);
    ASSERT_NE(level(), first);
    EXPECT_EQ(level()->gameObject()->name(), "Held");
    EXPECT_EQ(SavedIndex(), 3);
    EXPECT_NE(testing_support::ReadText(data_ / "ngplaydata"), before) << "saved at the retry";
    // A retry is not an end of the level, yet the level that comes up again counts as a new start.
    EXPECT_EQ(Events(EventType::LevelEnd), 0);
    EXPECT_EQ(Events(EventType::LevelStart), 2);
}

TEST_F(LevelLoop, TheLevelBeforeIsNeverDrawnBesideTheNextOne) {
    struct Case {
        const char* name;
        bool retry;
    };
    for (Case c : {Case{"completed", false}, Case{"retried", true}}) {
        SCOPED_TRACE(c.name);
        Relaunch();
        StartGame(3);
        // Added while the first level is up, so that it watches every frame of the change to the
        // next one.
        auto* census = GameObject::Create("Census")->AddComponent<ActiveLevelCensus>();
        Level* first = level();
        if (c.retry) {
            manager_->OnRetryButton();
        } else {
            BreakAllRestraints();
        }
        FramesUntilNewLevel(first);
        ASSERT_NE(level(), first);
        // One more frame lets the census count with the new level in place. Expecting exactly 1
        // also proves that the census ran.
        Frames(1);
        EXPECT_EQ(census->most, 1);
    }
}

TEST_F(LevelLoop, CompletingAtTheLargestIndexPlaysItAgainRatherThanOverflowing) {
    // 2147483647 is 3 * 715827882 + 1, hence entry 1. One more would not fit in 32 bits, so the
    // index stays where it is while the end is still reported.
    constexpr int kLargest = std::numeric_limits<int32_t>::max();
    StartGame(kLargest);  // entry 1, "Free": it completes by itself
    EXPECT_EQ(level()->gameObject()->name(), "Free");
    FramesUntilNewLevel(level());
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject()->name(), "Free");
    EXPECT_EQ(SavedIndex(), kLargest);
    EXPECT_EQ(Events(EventType::LevelEnd), 1);
}

TEST_F(LevelLoop, AFailedLevelShowsTheFailureThenReloadsTheSameIndex) {
    StartGame();
    Level* first = level();
    // Called from outside, as no rule of this level fails it by itself; the loop has to pick up
    // the state in its next frames.
    EXPECT_TRUE(first->TryFailed());
    Frames(2);
    EXPECT_TRUE(manager_->GetUIManager()->LevelFailedAnimation()->gameObject()->activeSelf());
    FramesUntilNewLevel(first);
    EXPECT_EQ(level()->gameObject()->name(), "Held");
    // Neither progress nor a level end comes from a failure: the index is still 0 and the same
    // entry is loaded again.
    EXPECT_EQ(SavedIndex(), 0);
    EXPECT_EQ(Events(EventType::LevelEnd), 0);
    EXPECT_FALSE(manager_->GetUIManager()->LevelFailedAnimation()->gameObject()->activeSelf());
}

TEST_F(LevelLoop, RecordModeMovesTheHandWithTheFingerAndHidesTheRetryButton) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game_record.json")) << log_.Dump();
    Frames(1);
    manager_ = Main::GameManager();
    ASSERT_NE(manager_, nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    auto* retry = GameObject::Find("Retry")->GetComponent<Image>();
    // The button is hidden by an alpha of 0 and not by deactivating it, which is why it can still
    // be found by name.
    EXPECT_EQ(retry->GetColor(), (ColorRGBA{1, 1, 1, 0}));
    auto* hand = FindObjectOfType<TutorialHand>(true);
    ASSERT_NE(hand, nullptr);
    Image* picture = hand->HandImage();
    std::vector<Vec3> downs;
    manager_->OnPointerDownAction = [&](Vec3 p) { downs.push_back(p); };
    manager_->OnPointerDown({100, 200, 0});
    EXPECT_TRUE(picture->gameObject()->activeSelf());
    EXPECT_EQ(picture->sprite()->assetPath(), "ui/hand_down.json");
    EXPECT_LT(Vec3::Distance(hand->transform()->position(), {100, 200, 0}), 1e-3f);
    manager_->OnDrag({150, 250, 0});
    EXPECT_LT(Vec3::Distance(hand->transform()->position(), {150, 250, 0}), 1e-3f);
    manager_->OnPointerUp({150, 250, 0});
    EXPECT_EQ(picture->sprite()->assetPath(), "ui/hand_up.json");
    EXPECT_TRUE(picture->gameObject()->activeSelf()) << "the hand stays where it is, visible";
    // Only the press reaches this callback; the drag and the release above added no entry.
    EXPECT_EQ(downs, (std::vector<Vec3>{{100, 200, 0}}));
    // A retry empties the level's callbacks.
    manager_->OnRetryButton();
    Frames(1);
    EXPECT_FALSE(manager_->OnPointerDownAction);
}

TEST_F(LevelLoop, WaitingForTheLevelAllocatesNothing) {
    StartGame();
    // Lets the start of the level pass first, so that only the steady waiting is measured.
    Frames(30);
    // The level's start saved progress; the writer thread's work is not the loop's.
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();
    testing_support::AllocationScope scope;
    Frames(60);
    EXPECT_EQ(scope.Count(), 0u) << "the loop, the managers and the camera step allocate nothing";
}

TEST_F(LevelLoop, AnEmptyTableUsesThePlacedLevelAndMakesItAgainForEveryReload) {
    // Loaded here and not through StartGame, which always opens the scene with the filled table.
    ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game_empty_table.json")) << log_.Dump();
    Frames(1);
    manager_ = Main::GameManager();
    ASSERT_NE(manager_, nullptr);
    // The message says that the level placed in the scene is used. It is written at every load, so
    // the count is 1 here and 2 after the reload below.
    EXPECT_EQ(log_.Count(LogLevel::Info, "シーンに配置されているレベルを使います"), 1);
    Level* placed = level();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->gameObject()->name(), "Placed");
    // "Free" has no restraints, so it completes and the loop reloads it from the kept copy.
    FramesUntilNewLevel(placed);
    ASSERT_NE(level(), nullptr);
    // A different object with the same name: the reload made a copy and did not reset the level
    // that had ended.
    EXPECT_NE(level(), placed);
    EXPECT_EQ(level()->gameObject()->name(), "Placed");
    EXPECT_EQ(log_.Count(LogLevel::Info, "シーンに配置されているレベルを使います"), 2);
    Frames(1);
    EXPECT_EQ(level()->CurrentState(), Level::State::Completed)
        << "a fresh copy that completes again";
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
}
