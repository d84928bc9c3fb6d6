// Heap allocations of the shipped game scene in steady frames: none while a level waits for
// the player, none while the player aims with the guide showing, and none while a volley flies
// on the busiest level.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildPaths.h"
#include "balls/AimGuide.h"
#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "content/OutOfReachRestraint.h"
#include "game/GameManager.h"
#include "game/GimmickIntroCard.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "game/autoplay/ScreenAim.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

// Allocations the 3D physics layer still makes in steady frames: Bullet's broadphase tree moving
// a body that came to rest into its tree of still ones, and the 3D world's body rebuilds (a
// collider moved on its body: shape, broadphase entry and joints made again).
const std::vector<std::string_view> kAllowed = {
    "btDbvt",
    "engine::physics3d::World3D::",
};

// The level whose frames cost most in the computer player's run, and where its volleys go.
constexpr int kBusiestLevel = 7;
constexpr float kAngle = -100;

// The game as it runs headless: no log capture (a test's capture keeps every message, the game
// keeps none), the console taking warnings as the computer player's run does.
class SteadyGame : public ::testing::Test {
protected:
    SteadyGame() {
        Log::SetConsoleMinimumLevel(LogLevel::Warning);
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
    }
    ~SteadyGame() override {
        engine_.reset();  // before the data folder it may still write into
        Log::SetConsoleMinimumLevel(LogLevel::Info);
    }

    void Frames(int n) { engine_->RunFrames(n, 1.f / 60.f); }
    // The game from the saved level `savedIndex`; `held` adds a restraint no ball reaches, so
    // the level stays in play whatever the volleys break.
    void StartGame(int savedIndex, bool held = false) {
        Random::InitState(3);
        if (held) {
            content_test::HoldTableLevelInPlay(static_cast<size_t>(savedIndex));
            if (testing::Test::HasFatalFailure()) return;
        }
        PlayData saved;
        saved.levelIndex = savedIndex;
        saved.Save();
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json"));
        Frames(1);
        manager_ = Main::GameManager();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(manager_->CurrentLevel(), nullptr);
    }
    Level* level() const { return manager_->CurrentLevel(); }
    int Holding() const {
        std::vector<RagdollRestraint*> restraints;
        level()->gameObject()->GetComponentsInChildren(restraints);
        int n = 0;
        for (auto* r : restraints) n += !r->IsDestroyed();
        return n;
    }
    // Frames in which a ball of the level moves faster than a walk, over `count` frames.
    int FramesWithBallsMoving(int count) {
        int moving = 0;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            level()->gameObject()->GetComponentsInChildren(balls_);  // into the kept list
            for (BallBase* ball : balls_) {
                if (ball->RB2D() && ball->RB2D()->velocity().Length() > 1) {
                    ++moving;
                    break;
                }
            }
        }
        return moving;
    }
    // Where a press aims the cannon at `angle` degrees (found through raycasts of its own).
    std::optional<math::Vec2> AimAt(float angle) const {
        auto* cannon = level()->GetComponentInChildren<PipeCannon>();
        if (!cannon) return std::nullopt;
        return ScreenPointAiming(*cannon, angle);
    }
    // Presses at `at`, holds, and lets go: the volley.
    void Fire(math::Vec2 at) {
        auto& input = engine_->System<InputSystem>();
        input.PointerDown(at);
        Frames(10);
        input.PointerUp(at);
    }

    testing_support::TempFolder data_;
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
    GameManager* manager_ = nullptr;
    std::vector<BallBase*> balls_;
};

}  // namespace

TEST_F(SteadyGame, AWaitingLevelAllocatesNothing) {
    StartGame(0);
    Frames(120);  // lists, pools and buffers reach their size
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();  // saves are not frames
    testing_support::AllocationRecorder allocations;
    Frames(600);
    allocations.Stop();
    const auto verdict = allocations.Judge(kAllowed);
    EXPECT_EQ(verdict.unexpected, 0u) << verdict.report;
    RecordProperty("physics_allocations", static_cast<int>(verdict.allowed));
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
}

TEST_F(SteadyGame, AVolleyOnTheBusiestLevelAllocatesNothing) {
    StartGame(kBusiestLevel, true);
    Frames(60);
    // Volleys in the same direction until whatever they can break is broken and the pools
    // hold what play needs: from then on the level plays as it will until it ends. (Balls that
    // come to rest go back to the cannon at once, so the level takes a few more volleys to
    // settle than it did when they lay about; balls resting near the character start a look
    // every step, and the routine pools reach the size of that flood only after several.)
    const std::optional<math::Vec2> aim = AimAt(kAngle);
    ASSERT_TRUE(aim);
    for (int volley = 0; volley < 10; ++volley) {
        Fire(*aim);
        FramesWithBallsMoving(590);
    }
    const int holding = Holding();
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();  // saves are not frames
    testing_support::AllocationRecorder allocations;
    Fire(*aim);
    const int moving = FramesWithBallsMoving(590);
    allocations.Stop();
    const auto verdict = allocations.Judge(kAllowed);
    EXPECT_EQ(verdict.unexpected, 0u) << verdict.report;
    RecordProperty("physics_allocations", static_cast<int>(verdict.allowed));
    // Balls come back within a few seconds of a volley, so a good part of the window is play.
    EXPECT_GT(moving, 100) << "balls were in play for a good part of the frames";
    EXPECT_EQ(Holding(), holding);
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
}

TEST_F(SteadyGame, AimingOnTheBusiestLevelAllocatesNothing) {
    StartGame(kBusiestLevel, true);
    Frames(120);
    // The cards that introduce the level's gimmicks to a new player come and go first (each is
    // laid out once and remembered in the settings): the aim measured is a returning player's.
    auto* cards = FindObjectOfType<GimmickIntroCard>();
    ASSERT_NE(cards, nullptr);
    for (int i = 0; i < 3600 && !cards->Showing().empty(); ++i) Frames(1);
    ASSERT_TRUE(cards->Showing().empty());
    auto* cannon = level()->GetComponentInChildren<PipeCannon>();
    ASSERT_NE(cannon, nullptr);
    auto* guide = cannon->GetComponent<AimGuide>();
    ASSERT_NE(guide, nullptr);
    const std::optional<math::Vec2> left = AimAt(kAngle), right = AimAt(-80);
    ASSERT_TRUE(left && right);
    // Outside the cone: beyond the right aim, as far again from the left one.
    const math::Vec2 refused = *right + (*right - *left) * 3;
    auto& input = engine_->System<InputSystem>();
    // Sweeps across the cone and out of it and back; once first, so that the guide's pools and
    // the mirror of the world reach their size.
    auto sweep = [&](int frames) {
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            float t = static_cast<float>(i % 60) / 60.f;
            math::Vec2 at =
                i % 120 < 60 ? *left + (*right - *left) * t : *right + (refused - *right) * t;
            input.PointerMove(at);
            Frames(1);
            shown += guide->ShownDots() > 0;
        }
        input.PointerMove(*left);
        Frames(1);
        return shown;
    };
    input.PointerDown(*left);
    sweep(240);
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();  // saves are not frames
    testing_support::AllocationRecorder allocations;
    const int shown = sweep(600);
    allocations.Stop();
    const auto verdict = allocations.Judge(kAllowed);
    EXPECT_EQ(verdict.unexpected, 0u) << verdict.report;
    RecordProperty("physics_allocations", static_cast<int>(verdict.allowed));
    EXPECT_GT(shown, 500) << "the guide showed its path while aiming";
    EXPECT_TRUE(cannon->MagazineQueue().size() > 0) << "nothing was fired";
}
