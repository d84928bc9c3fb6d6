// Each level of the shipped table asks for the skill it teaches: fired from the level's start, one
// volley at an aim that does what the level asks clears it, and one at an aim that does not
// leaves it standing. The aims are fractions across the cannon's cone, as the aim sweep of
// scripts/level-report fires them (index i of 21 is i / 20); each is taken from the middle of a
// run of aims that behave alike, so that a small change of the physics moves none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/PlayData.h"
#include "game/autoplay/OneVolley.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr int kSweepAims = 21;

struct LevelAims {
    const char* level;
    std::vector<int> clearing;  // sweep indices that clear the level with one volley
    std::vector<int> missing;   // sweep indices that do not
};

// In table order. Every level after the first is missed by most of the cone; the first forgives
// almost any aim.
const std::vector<LevelAims> kLevels = {
    {"Level01", {8}, {19}},     {"Level02", {0}, {11}},    {"Level03", {}, {11, 18}},
    {"Level04", {}, {9}},       {"Level05", {19}, {5}},    {"Level06", {}, {10}},
    {"Level09", {3}, {14}},     {"Level13", {}, {11}},     {"Level15", {}, {4, 16}},
    {"Level10", {}, {3, 14}},   {"Level08", {}, {3, 14}},  {"Level17", {}, {4, 16}},
    {"Level11", {}, {2, 10}},   {"Level16", {}, {2, 14}},  {"Level12", {4}, {15}},
    {"Level20", {0}, {10, 16}}, {"Level19", {6}, {2, 17}}, {"Level14", {}, {3, 16}},
    {"Level07", {}, {13}},      {"Level18", {}, {1, 14}},  {"Level21", {5}, {1, 13}},
    {"Level22", {0}, {3, 12}},  {"Level23", {}, {3, 12}},  {"Level24", {}, {12}},
    {"Level25", {}, {2, 13}},   {"Level26", {}, {8}},      {"Level27", {7}, {10}},
    {"Level28", {}, {4, 15}},   {"Level29", {}, {3, 10}},  {"Level30", {}, {7}},
};

class LevelDifficulty : public testing_support::EngineTest {
protected:
    LevelDifficulty() { Resources::SetRoot(GAME_SOURCE_ASSETS); }

    // A fresh game at `index` of the table, one volley at sweep index `aim`.
    OneVolleyResult Volley(int index, int aim) {
        testing_support::TempFolder data;
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        DataFolder::SetOverride(data.path());
        PlayData saved;
        saved.levelIndex = index;
        saved.Save();
        Random::InitState(1);
        EXPECT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json"));
        OneVolleyResult result = PlayOneVolley(engine_->System<InputSystem>(),
                                               SweepFraction(aim, kSweepAims), [&] { Frames(1); });
        engine_.reset();  // before its data folder goes
        return result;
    }
};

}  // namespace

TEST_F(LevelDifficulty, OneVolleyClearsALevelOnlyWhenAimedAsItAsks) {
    auto table = Resources::Load<LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < table->Count(); ++i)
        names.push_back(table->LoadTemplate(i)->gameObject()->name());
    for (const LevelAims& level : kLevels) {
        SCOPED_TRACE(level.level);
        auto at = std::find(names.begin(), names.end(), level.level);
        ASSERT_NE(at, names.end()) << "the table keeps its levels";
        int index = static_cast<int>(at - names.begin());
        for (int aim : level.clearing) {
            OneVolleyResult result = Volley(index, aim);
            ASSERT_EQ(result.levelIndex, index);
            EXPECT_TRUE(result.cleared) << "aim " << aim << " of " << kSweepAims;
        }
        for (int aim : level.missing) {
            OneVolleyResult result = Volley(index, aim);
            ASSERT_EQ(result.levelIndex, index);
            EXPECT_FALSE(result.cleared) << "aim " << aim << " of " << kSweepAims;
        }
    }
    engine_ = std::make_unique<Engine>();
}

TEST(SweepFraction, SpreadsTheAimsEvenlyFromEdgeToEdge) {
    EXPECT_FLOAT_EQ(SweepFraction(0, 21), 0);
    EXPECT_FLOAT_EQ(SweepFraction(10, 21), 0.5f);
    EXPECT_FLOAT_EQ(SweepFraction(20, 21), 1);
    EXPECT_FLOAT_EQ(SweepFraction(0, 1), 0.5f) << "a single aim goes down the middle";
}
