// The level table climbs: by its position in the table, a level is cleared by a share of the aim
// sweep that narrows from the forgiving first level through the table, and the computer player
// needs more shots for the later levels than for the earlier ones, never many on any; each
// level's par is the player's median shots. The bounds read the table by position, so levels
// appended to it are held the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/PlayData.h"
#include "game/autoplay/Autoplayer.h"
#include "game/autoplay/OneVolley.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr int kSweepAims = 21;
constexpr int kMostPositions = 30;  // positions beyond the table's end are skipped
constexpr int kSeeds = 6;           // seeds 1..6, as scripts/level-report plays them
constexpr int kWorstShots = 14;     // a player must never be stuck longer on a level

// How many of the sweep's aims may clear the level at a position (from 0) with one volley.
struct ShareBounds {
    int least = 0;
    int most = 0;
};
ShareBounds SweepShareAt(int position) {
    if (position == 0) return {kSweepAims / 2 + 1, kSweepAims};  // more than half the aims
    if (position < 3) return {1, 9};
    // From here on at most a third, narrowing through the table, and a perfect shot always exists.
    if (position < 10) return {3, 7};
    if (position < 20) return {1, 7};
    return {1, 5};
}

// The positions whose medians are compared, a third of thirty levels each.
constexpr int kStretch = 10;

// These are figures of the content, the same in every build; under the sanitizers the hundreds
// of games they play take many times longer, and the table is played there by AutoplayTest.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif

std::shared_ptr<LevelTable> Table() {
    return Resources::Load<LevelTable>("levels/table.json");
}

class LevelTableShape : public testing_support::EngineTest {
protected:
    LevelTableShape() { Resources::SetRoot(GAME_SOURCE_ASSETS); }
    ~LevelTableShape() override { engine_.reset(); }

    // A fresh game from a save at `index` (none: a fresh save), seeded with `seed`.
    void FreshGame(std::optional<int> index, uint64_t seed) {
        engine_.reset();
        data_.emplace();
        engine_ = std::make_unique<Engine>();
        // Headless, as scripts/level-report plays: no frame is drawn and no sound mixed, which
        // only saves time, since neither changes the play.
        Application::SetHeadless(true);
        DataFolder::SetOverride(data_->path());
        if (index) {
            PlayData saved;
            saved.levelIndex = *index;
            saved.Save();
        }
        Random::InitState(seed);
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json")) << log_.Dump();
    }
    void StopGame() {
        engine_.reset();  // before its data folder goes
        data_.reset();
    }
    InputSystem& input() { return engine_->System<InputSystem>(); }

    std::optional<testing_support::TempFolder> data_;
};

class SweepShare : public LevelTableShape, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(SweepShare, OneVolleyClearsTheLevelFromAShareOfTheAimsThatNarrowsThroughTheTable) {
    if (!kMeasured) GTEST_SKIP() << "measured in the optimised build";
    const int position = GetParam();
    const int count = Table()->Count();
    if (position >= count) GTEST_SKIP() << "the table has " << count << " levels";
    std::string marks;
    int cleared = 0;
    for (int aim = 0; aim < kSweepAims; ++aim) {
        FreshGame(position, 1);
        OneVolleyResult result =
            PlayOneVolley(input(), SweepFraction(aim, kSweepAims), [&] { Frames(1); });
        StopGame();
        ASSERT_EQ(result.levelIndex, position) << "the level at the position was played";
        cleared += result.cleared;
        marks += result.cleared ? 'X' : '.';
    }
    ShareBounds bounds = SweepShareAt(position);
    EXPECT_GE(cleared, bounds.least) << marks;
    EXPECT_LE(cleared, bounds.most) << marks;
    engine_ = std::make_unique<Engine>();
}

INSTANTIATE_TEST_SUITE_P(TablePositions, SweepShare, testing::Range(0, kMostPositions),
                         [](const testing::TestParamInfo<int>& position) {
                             return "Position" + std::to_string(position.param + 1);
                         });

TEST_F(LevelTableShape, TheComputerPlayerNeedsMoreShotsFurtherIntoTheTableAndParIsItsMedian) {
    if (!kMeasured) GTEST_SKIP() << "measured in the optimised build";
    const int count = Table()->Count();
    std::vector<int> pars;
    for (int i = 0; i < count; ++i) pars.push_back(Table()->LoadTemplate(i)->par);
    std::map<int, std::vector<int>> shots;  // by position, over the seeds
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        FreshGame(std::nullopt, seed);
        Autoplayer player(input());
        // Each level's own bounds end the run; this only guards against a hang.
        for (int frame = 0; frame < 60 * 60 * 60 && !player.finished(); ++frame) {
            player.BeforeFrame();
            if (!player.finished()) Frames(1);
        }
        ASSERT_TRUE(player.succeeded()) << "seed " << seed;
        ASSERT_EQ(static_cast<int>(player.reports().size()), count);
        for (const AutoplayLevelReport& report : player.reports())
            shots[report.index].push_back(report.shots);
        StopGame();
    }
    std::vector<double> medians;
    for (int i = 0; i < count; ++i) {
        std::vector<int>& s = shots[i];
        std::sort(s.begin(), s.end());
        SCOPED_TRACE("position " + std::to_string(i + 1));
        EXPECT_LE(s.back(), kWorstShots);
        double median = (s[(s.size() - 1) / 2] + s[s.size() / 2]) / 2.0;
        medians.push_back(median);
        // Pars are set from the level report's median; the game played here differs from the
        // game program in small ways (its window, its clock), which moves a median by a shot
        // or two, never more.
        EXPECT_NEAR(pars[static_cast<size_t>(i)], std::max(1, static_cast<int>(std::floor(median))),
                    2)
            << "the par is near the median shots, rounded down";
    }
    // Each stretch of the table asks for more shots, on average, than the one before it.
    std::vector<double> means;
    for (int from = 0; from < count; from += kStretch) {
        int to = std::min(count, from + kStretch);
        double sum = 0;
        for (int i = from; i < to; ++i) sum += medians[static_cast<size_t>(i)];
        means.push_back(sum / (to - from));
    }
    for (size_t k = 1; k < means.size(); ++k)
        EXPECT_GT(means[k], means[k - 1]) << "positions " << k * kStretch + 1 << " onwards";
    engine_ = std::make_unique<Engine>();
}
