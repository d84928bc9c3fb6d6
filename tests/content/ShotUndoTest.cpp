// Taking back a volley: the level is built again and its attempt's frames run again, and the
// physics state comes back bit for bit as it was the moment before the volley's aiming press;
// undoing twice walks back volley by volley, and play goes on from there as it would have.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/PlayedGame.h"
#include "game/DebrisBurst.h"
#include "game/LevelAttempt.h"
#include "game/PlayData.h"
#include "game/PlayerSettings.h"
#include "game/ShotUndo.h"
#include "platform/core/FindObjects.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physicshash/StateHash.h"
#include "platform/runtime/Accessibility.h"
#include "platform/runtime/Random.h"

using namespace engine;
using namespace NewGame;

namespace {

// Levels that between them hold every kind of gimmick, moved by the balls, by time (the shield,
// the spinner) or by the presses themselves (the flippers), and six of the characters.
struct UndoCase {
    const char* level;  // its file under levels/
    const char* holds;
};
const UndoCase kCases[] = {
    {"Level03", "a bumper, Doug"},
    {"Level08", "an accelerator, a bumper and a trampoline, Carl"},
    {"Level10", "a turning shield, Bob"},
    {"Level11", "flippers and planks, Bob"},
    {"Level12", "a gate that doubles balls beside a spinner, Carl"},
    {"Level14", "blocks that break into 3D fragments, Bob"},
    {"Level16", "two face bumpers, Carl"},
    {"Level17", "a bumper, the cat girl"},
    {"Level19", "two accelerators, the big guy"},
    {"Level24", "a face bumper and two trampolines, the stick man"},
    {"Level29", "two gates and two accelerators with one ball, the woman"},
};

class ShotUndoGame : public content_test::PlayedGame {
protected:
    void Start(int level) {
        StartGame(level);
        undo_ = manager_->GetComponent<ShotUndo>();
        ASSERT_NE(undo_, nullptr);
        WaitUntilLoaded();
    }
    void WaitUntilLoaded() {
        for (int i = 0; i < 60 * 20 && !AllLoaded(); ++i) Frames(1);
        ASSERT_TRUE(AllLoaded());
    }
    bool AllLoaded() const {
        return cannon() && !cannon()->IsShooting() && !cannon()->MagazineQueue().empty() &&
               cannon()->MagazineQueue().size() ==
                   cannon()->ShootingQueue().size() + cannon()->MagazineQueue().size();
    }
    /// Aims `degrees` off straight down, drags a little, fires and lets it fly for `frames`.
    void Fire(float degrees, int frames) {
        Frames(1);
        math::Vec2 at = AimPoint();
        if (auto p = ScreenPointAiming(*cannon(), -90 + degrees)) at = *p;
        input().PointerDown(at + math::Vec2{0, 30});
        Frames(4);
        input().PointerMove(at);
        Frames(3);
        input().PointerUp(at);
        Frames(frames);
    }
    const std::vector<LevelAttempt::Volley>& Volleys() const {
        return manager_->Attempt().volleys();
    }
    bool ButtonShown() const { return Find("Canvas/UndoButton")->activeSelf(); }
    /// Clicks the undo button, which undoes at the end of the click's frame. A frame goes first:
    /// the one after an undo drops presses made while it ran.
    void PressUndo() {
        Frames(1);
        Tap(CentreOf("Canvas/UndoButton"));
    }
    /// The first level's volley that breaks its cuff, pressed and held, then the frames until
    /// the break's shards fly.
    void BreakTheFirstCuff() {
        ASSERT_EQ(manager_->PlayingLevelIndex(), 0);
        const math::Vec2 at{330, 700};
        input().PointerDown(at);
        Frames(20);
        input().PointerUp(at);
        for (int i = 0; i < 60 * 6 && FlyingShards() == 0; ++i) Frames(1);
        ASSERT_GT(FlyingShards(), 0) << "the cuff did not break";
    }
    static int FlyingShards() {
        std::vector<DebrisBurst*> bursts;
        engine::FindObjectsOfType(bursts);
        int count = 0;
        for (DebrisBurst* burst : bursts)
            count += static_cast<int>(burst->GetComponentsInChildren<Rigidbody>().size());
        return count;
    }
    bool BuiltBesideOldBodies() const { return log_.Contains("built beside bodies"); }
    // Fires the attempt's second volley once the cannon is loaded, then undoes it: the state is
    // the one recorded before it.
    void FireASecondVolleyAndUndoIt() {
        WaitUntilLoaded();
        Fire(8, 120);
        ASSERT_EQ(Volleys().size(), 2u);
        const uint64_t beforeSecond = Volleys()[1].stateHash;
        PressUndo();
        ASSERT_EQ(Volleys().size(), 1u);
        EXPECT_EQ(physics::StateHash(), beforeSecond);
    }

    static std::optional<math::Vec2> ScreenPointAiming(const PipeCannon& c, float angle) {
        return NewGame::ScreenPointAiming(c, angle);
    }

    std::string FileText(const char* name) const {
        PlayData::WaitForSaves();
        std::ifstream in(data_.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ShotUndo* undo_ = nullptr;
};

class ShotUndoInPlay : public ShotUndoGame, public ::testing::WithParamInterface<UndoCase> {};

}  // namespace

TEST_P(ShotUndoInPlay, EachUndoBringsBackTheStateBeforeItsVolley) {
    Start(IndexOf(std::string("levels/") + GetParam().level + ".json"));
    EXPECT_FALSE(ButtonShown()) << "nothing fired yet";
    Fire(-6, 150);
    ASSERT_EQ(Volleys().size(), 1u);
    EXPECT_TRUE(ButtonShown());
    WaitUntilLoaded();
    Fire(8, 120);
    ASSERT_EQ(Volleys().size(), 2u);
    const std::vector<LevelAttempt::Volley> fired = Volleys();
    ASSERT_NE(fired[0].stateHash, fired[1].stateHash) << "the first volley moved nothing";
    ASSERT_NE(physics::StateHash(), fired[1].stateHash);

    engine::Ref<Level> before(level());
    PressUndo();
    EXPECT_FALSE(before) << "the level was built again";
    ASSERT_EQ(Volleys().size(), 1u);
    EXPECT_EQ(physics::StateHash(), fired[1].stateHash) << GetParam().holds;
    EXPECT_GT(undo_->lastCatchUp().frames, 0);
    EXPECT_TRUE(ButtonShown());

    PressUndo();
    EXPECT_TRUE(Volleys().empty());
    EXPECT_EQ(physics::StateHash(), fired[0].stateHash) << GetParam().holds;
    EXPECT_FALSE(ButtonShown()) << "nothing left to take back";
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
}

TEST_P(ShotUndoInPlay, ANewShotAfterAnUndoTakesTheUndoneOnesPlace) {
    Start(IndexOf(std::string("levels/") + GetParam().level + ".json"));
    Fire(-4, 140);
    WaitUntilLoaded();
    Fire(10, 90);
    ASSERT_EQ(Volleys().size(), 2u);
    const uint64_t beforeSecond = Volleys()[1].stateHash;

    PressUndo();
    ASSERT_EQ(physics::StateHash(), beforeSecond);
    Fire(-12, 90);
    ASSERT_EQ(Volleys().size(), 2u) << "the new shot counts once, in the undone one's place";
    const LevelAttempt::Volley newShot = Volleys()[1];
    EXPECT_GT(newShot.pressFrame, 0);
    ASSERT_NE(physics::StateHash(), newShot.stateHash) << "the new shot moved something";

    // The frames played after the first undo are the attempt's own now: undoing the new shot
    // runs them again and lands before its press.
    PressUndo();
    ASSERT_EQ(Volleys().size(), 1u);
    EXPECT_EQ(physics::StateHash(), newShot.stateHash) << GetParam().holds;
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
}

std::string CaseName(const ::testing::TestParamInfo<UndoCase>& c) {
    return c.param.level;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShotUndoInPlay, ::testing::ValuesIn(kCases), CaseName);

TEST_F(ShotUndoGame, TheRunAgainIsNoNewPlayForTheProgressOrTheAnalytics) {
    Start(2);
    Fire(0, 120);
    const std::string progress = FileText("ngplaydata");
    const std::string events = FileText("attribution.jsonl");
    ASSERT_FALSE(progress.empty());
    PressUndo();
    ASSERT_TRUE(Volleys().empty());
    EXPECT_EQ(FileText("ngplaydata"), progress) << "a save would salt the file anew";
    EXPECT_EQ(FileText("attribution.jsonl"), events) << "no second level start";
    EXPECT_NE(log_.Dump().find("undo: "), std::string::npos);
}

TEST_F(ShotUndoGame, NoUndoWhilePausedOrOnceTheLevelIsOver) {
    Start(2);
    Fire(0, 60);
    ASSERT_TRUE(ButtonShown());
    Tap(CentreOf("Canvas/PauseButton"));
    EXPECT_FALSE(undo_->CanUndo()) << "paused";
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(undo_->Undo());
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    Frames(1);
    EXPECT_TRUE(ButtonShown()) << "resumed";
    level()->ForceComplete();
    Frames(1);
    EXPECT_FALSE(undo_->CanUndo()) << "completed";
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(undo_->Undo());
    EXPECT_EQ(Volleys().size(), 1u);
}

// The pause menu's switches are presses of the attempt like any other, and the replay presses
// them again: it starts from the choices the attempt began with, so that they end as the player
// left them, and reduced motion (which stills the shakes a ball's kick reads) switches in the
// replay at the moment it switched in play.
TEST_F(ShotUndoGame, ChoicesSwitchedDuringTheAttemptStayAsSetAndTheReplayStaysExact) {
    Start(IndexOf("levels/Level03.json"));
    Fire(-6, 40);
    Tap(CentreOf("Canvas/PauseButton"));
    for (const char* option : {"Motion", "Sound", "Palette"})
        Tap(CentreOf(std::string("Canvas/PauseMenu/Panel/Card/") + option));
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    Frames(110);
    FireASecondVolleyAndUndoIt();
    EXPECT_TRUE(engine::Accessibility::ReducedMotion());
    EXPECT_TRUE(PlayerSettings::ReducedMotion());
    EXPECT_FALSE(PlayerSettings::SoundOn());
    EXPECT_EQ(PlayerSettings::ChosenPalette(), Palette::ColourBlindSafe);
}

// A level that follows a completed one is built inside a frame, past its fixed steps, after the
// level before it has lived and gone: the replay builds it again at that point of the frame.
TEST_F(ShotUndoGame, ALevelReachedByCompletingTheOneBeforeComesBackAsExactly) {
    Start(IndexOf("levels/Level10.json") - 1);
    Fire(0, 60);
    manager_->ForceLevelComplete();
    FramesUntilNewLevel(60 * 8);
    ASSERT_FALSE(manager_->Attempt().builtAtFrameStart());
    WaitUntilLoaded();
    Fire(-6, 150);
    WaitUntilLoaded();
    Fire(8, 120);
    ASSERT_EQ(Volleys().size(), 2u);
    const std::vector<LevelAttempt::Volley> fired = Volleys();

    PressUndo();
    EXPECT_EQ(physics::StateHash(), fired[1].stateHash);
    PressUndo();
    EXPECT_EQ(physics::StateHash(), fired[0].stateHash);
    EXPECT_EQ(level()->CurrentState(), Level::State::Playing);
}

// A broken cuff's shards fly for a while at the scene's root: a level built while they fly still
// begins in fresh worlds, so that an undo's replay of that attempt comes back exactly.
TEST_F(ShotUndoGame, ARetryWhileACuffsShardsFlyBeginsInFreshWorlds) {
    Start(0);
    BreakTheFirstCuff();
    Frames(54);
    ASSERT_GT(FlyingShards(), 0) << "the shards should still be flying";
    Tap(CentreOf("Canvas/RetryButton"));
    EXPECT_FALSE(BuiltBesideOldBodies()) << log_.Dump();
    EXPECT_EQ(FlyingShards(), 0);
    ASSERT_TRUE(Volleys().empty()) << "a new attempt";

    WaitUntilLoaded();
    Fire(-6, 150);
    FireASecondVolleyAndUndoIt();
}

TEST_F(ShotUndoGame, AnUndoRightAfterACuffBreaksComesBackExactly) {
    Start(0);
    BreakTheFirstCuff();
    ASSERT_EQ(Volleys().size(), 1u);
    const uint64_t beforeBreak = Volleys()[0].stateHash;
    PressUndo();
    ASSERT_TRUE(Volleys().empty());
    EXPECT_FALSE(BuiltBesideOldBodies()) << log_.Dump();
    EXPECT_EQ(FlyingShards(), 0);
    EXPECT_EQ(physics::StateHash(), beforeBreak);

    // Play after the undo is the attempt's own: undoing it again runs it all from a rebuild.
    WaitUntilLoaded();
    Fire(8, 120);
    ASSERT_EQ(Volleys().size(), 1u);
    const uint64_t beforeNewShot = Volleys()[0].stateHash;
    PressUndo();
    EXPECT_TRUE(Volleys().empty());
    EXPECT_EQ(physics::StateHash(), beforeNewShot);
}
