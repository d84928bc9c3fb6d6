// The readout of the level in play on the shipped game scene: its number and its cuffs still
// holding out of all it has, following the cuffs as balls break them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "game/CuffCounter.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

// Starts the shipped game at a chosen level by saving that index into a temporary data folder and
// loading the scene, then compares the counter's texts with the cuffs found in the level itself.
// StartLevel has to come first, since it sets the counter the text helpers read and makes the
// level whose ball Hit borrows. Cuffs are broken by real collisions, so the readout is tested
// through the game's own path.
class CuffReadout : public testing_support::EngineTest {
protected:
    CuffReadout() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
    }
    // Members are destroyed before the base class, so without this the engine would outlive the
    // temporary folder it saves into.
    ~CuffReadout() override { engine_.reset(); }

    Level* StartLevel(int savedIndex) {
        // A fixed seed makes the random draws repeat from one load to the next.
        Random::InitState(4);
        PlayData saved;
        saved.levelIndex = savedIndex;
        // The game picks its level from the saved data, so the save must come before the scene is
        // loaded.
        saved.Save();
        if (!SceneLoader::LoadSceneNow("scenes/game.json")) return nullptr;
        Frames(2);
        counter_ = FindObjectOfType<CuffCounter>();
        return Main::GameManager() ? Main::GameManager()->CurrentLevel() : nullptr;
    }
    std::string LevelShown() const { return counter_->levelText->text; }
    std::string CuffsShown() const { return counter_->cuffsText->text; }

    // Drops a ball of the level onto `cuff`, as a shot that reaches it does.
    void Hit(RagdollRestraint& cuff) {
        // The assertion below leaves only this helper, and a cuff that holds out for 60 frames
        // raises no failure here, so a caller that depends on the break has to check it.
        std::vector<BallBase*> balls;
        Main::GameManager()->CurrentLevel()->gameObject()->GetComponentsInChildren(balls);
        ASSERT_FALSE(balls.empty());
        BallBase* ball = balls.back();
        // A kinematic body ignores forces and gravity, so it is made dynamic before it is set
        // falling from 0.9 above the cuff.
        ball->RB2D()->SetIsKinematic(false);
        ball->RB2D()->SetPosition(cuff.transform()->position().xy() + math::Vec2{0, 0.9f});
        ball->RB2D()->SetVelocity({0, -6});
        for (int i = 0; i < 60 && !cuff.IsDestroyed(); ++i) Frames(1);
    }

    testing_support::TempFolder data_;
    CuffCounter* counter_ = nullptr;
};

TEST_F(CuffReadout, ShowsTheLevelsNumberAndItsCuffsLeft) {
    for (int index : {0, 1, 6, 7}) {
        SCOPED_TRACE(index);
        Level* level = StartLevel(index);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(counter_, nullptr);
        std::vector<RagdollRestraint*> cuffs;
        level->gameObject()->GetComponentsInChildren(cuffs);
        // Expected texts come from the level's own cuffs, so a level can gain or lose some without
        // touching the test: three cuffs read 3/3, then 2/3 after one break.
        const int total = static_cast<int>(cuffs.size());
        ASSERT_GT(total, 0);
        EXPECT_EQ(LevelShown(), "LEVEL " + std::to_string(index + 1));
        EXPECT_EQ(CuffsShown(), std::to_string(total) + "/" + std::to_string(total));
        if (total < 2) continue;  // a single cuff's break ends the level
        Hit(*cuffs.front());
        ASSERT_TRUE(cuffs.front()->IsDestroyed());
        EXPECT_EQ(CuffsShown(), std::to_string(total - 1) + "/" + std::to_string(total));
        EXPECT_EQ(LevelShown(), "LEVEL " + std::to_string(index + 1));
    }
}

TEST_F(CuffReadout, NumbersLevelsByTheirTableEntryAfterTheTableStartsAgain) {
    ASSERT_NE(StartLevel(0), nullptr);
    const int count = Main::GameManager()->CurrentLevelTable()->Count();
    // With a single entry every index would map to LEVEL 1 and the wrap would prove nothing. With
    // 20 entries, the indices 20, 21 and 41 show LEVEL 1, 2 and 2.
    ASSERT_GT(count, 1);
    // The saved index grows past the table's end; its level is the entry it maps to.
    for (int index : {count, count + 1, 2 * count + 1}) {
        SCOPED_TRACE(index);
        ASSERT_NE(StartLevel(index), nullptr);
        EXPECT_EQ(LevelShown(), "LEVEL " + std::to_string(index % count + 1));
    }
}

TEST_F(CuffReadout, MovesOnWithTheLevelLoop) {
    Level* first = StartLevel(2);
    ASSERT_NE(first, nullptr);
    std::vector<RagdollRestraint*> cuffs;
    first->gameObject()->GetComponentsInChildren(cuffs);
    for (RagdollRestraint* cuff : cuffs) Hit(*cuff);
    // The old level is only compared by address here, and the wait ends after 900 frames if no new
    // one appears.
    for (int i = 0; i < 900 && Main::GameManager()->CurrentLevel() == first; ++i) Frames(1);
    ASSERT_NE(Main::GameManager()->CurrentLevel(), first) << "the next level was made";
    // Gives the readout a frame to follow the new level. Index 2 was LEVEL 3, so the next is LEVEL
    // 4 with all its cuffs holding.
    Frames(1);
    EXPECT_EQ(LevelShown(), "LEVEL 4");
    std::vector<RagdollRestraint*> next;
    Main::GameManager()->CurrentLevel()->gameObject()->GetComponentsInChildren(next);
    EXPECT_EQ(CuffsShown(), std::to_string(next.size()) + "/" + std::to_string(next.size()));
}

}  // namespace
