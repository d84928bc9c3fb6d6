// The computer player over the shipped level table, from a fresh save: it completes every level
// through the pointer alone, and a recording of its session replays frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "content/OutOfReachRestraint.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/autoplay/Autoplayer.h"
#include "gimmicks/GimmickManager.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr uint64_t kSeed = 11;

// What a frame left behind: the level in play, the saved index, the volleys fired so far and
// where every ball of the level is.
struct FrameState {
    std::string level;
    int savedIndex = 0;
    int volleys = 0;
    std::vector<float> balls;
    bool operator==(const FrameState&) const = default;
};

class Autoplay : public testing_support::EngineTest {
protected:
    ~Autoplay() override { StopGame(); }

    // A fresh engine and a fresh save (at `savedIndex`) running the game scene.
    void StartGame(int savedIndex = 0) {
        FreshEngine(savedIndex);
        LoadGame();
    }
    void FreshEngine(int savedIndex) {
        StopGame();
        data_.emplace();
        engine_ = std::make_unique<Engine>();
        DataFolder::SetOverride(data_->path());
        if (savedIndex != 0) {
            PlayData saved;
            saved.levelIndex = savedIndex;
            saved.Save();
        }
        Random::InitState(kSeed);
    }
    void LoadGame() {
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json")) << log_.Dump();
        volleys_ = 0;
        wasShooting_ = false;
    }
    void StopGame() {
        engine_.reset();
        data_.reset();
    }
    InputSystem& input() { return engine_->System<InputSystem>(); }

    // One frame, then what it left behind.
    FrameState Step() {
        Frames(1);
        FrameState state;
        GameManager* manager = Main::GameManager();
        Level* level = manager ? manager->CurrentLevel() : nullptr;
        if (!level) return state;
        state.level = level->gameObject()->name();
        state.savedIndex = manager->GetPlayData().levelIndex;
        PipeCannon* cannon = level->GetComponentInChildren<PipeCannon>();
        bool shooting = cannon && cannon->IsShooting();
        volleys_ += shooting && !wasShooting_;
        wasShooting_ = shooting;
        state.volleys = volleys_;
        if (BallManager* balls = level->ballManagerRef())
            for (const Ref<BallBase>& ball : balls->AllBalls())
                if (ball) {
                    Vec3 at = ball->transform()->position();
                    state.balls.insert(state.balls.end(), {at.x, at.y, at.z});
                }
        return state;
    }

    // Plays until the autoplayer is done, then `after` frames more; every frame's state.
    std::vector<FrameState> PlayTable(Autoplayer& player, int after) {
        std::vector<FrameState> frames;
        // Each level's own bounds end the run; this only guards against a hang.
        for (int i = 0; i < 60 * 60 * 30 && !player.finished(); ++i) {
            player.BeforeFrame();
            if (!player.finished()) frames.push_back(Step());
        }
        for (int i = 0; i < after; ++i) frames.push_back(Step());
        return frames;
    }

    std::optional<testing_support::TempFolder> data_;
    int volleys_ = 0;
    bool wasShooting_ = false;
};

// The most shots the computer player may need on each level: the levels that teach a precise aim
// or a timed volley take it a few tries, none takes it long. Levels not named here are held only
// to the player's own bound.
int MostShots(const std::string& level) {
    static const std::map<std::string, int> kMost = {
        {"Level01", 3},  {"Level02", 11}, {"Level03", 3},  {"Level04", 6},  {"Level05", 3},
        {"Level06", 3},  {"Level09", 3},  {"Level13", 4},  {"Level15", 5},  {"Level10", 5},
        {"Level08", 6},  {"Level17", 9},  {"Level11", 14}, {"Level16", 4},  {"Level12", 4},
        {"Level20", 4},  {"Level19", 9},  {"Level14", 5},  {"Level07", 13}, {"Level18", 11},
        {"Level21", 6},  {"Level22", 6},  {"Level23", 6},  {"Level24", 12}, {"Level25", 8},
        {"Level26", 10}, {"Level27", 15}, {"Level28", 10}, {"Level29", 12}, {"Level30", 12},
    };
    auto found = kMost.find(level);
    return found == kMost.end() ? AutoplayLimits{}.maxShotsPerLevel : found->second;
}

// The most balls a level may hold at once, from its start to the end of its completion display.
// A gate doubles every ball it meets and a copy that wanders off comes back to where it was made:
// a level that leads its copies back into the gate piles them up without end.
constexpr size_t kMostBalls = 40;

// The most balls each level held in any frame of `frames`.
std::map<std::string, size_t> PeakBalls(const std::vector<FrameState>& frames) {
    std::map<std::string, size_t> peaks;
    for (const FrameState& frame : frames) {
        size_t& peak = peaks[frame.level];
        peak = std::max(peak, frame.balls.size() / 3);
    }
    return peaks;
}

std::string Reports(const Autoplayer& player) {
    std::string text;
    for (const AutoplayLevelReport& r : player.reports()) text += Autoplayer::Describe(r) + "\n";
    return text;
}

}  // namespace

TEST_F(Autoplay, CompletesEveryLevelOfTheTableThroughThePointerWithoutPilingUpBalls) {
    auto table = Resources::Load<LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    StartGame();
    Autoplayer player(input());
    // On through the last level's completion display, to the next level.
    std::vector<FrameState> frames = PlayTable(player, 300);
    ASSERT_TRUE(player.succeeded()) << Reports(player);
    ASSERT_EQ(static_cast<int>(player.reports().size()), table->Count());
    for (int i = 0; i < table->Count(); ++i) {
        const AutoplayLevelReport& report = player.reports()[static_cast<size_t>(i)];
        EXPECT_EQ(report.index, i);
        EXPECT_EQ(report.name, table->LoadTemplate(i)->gameObject()->name());
        EXPECT_TRUE(report.completed) << Reports(player);
        EXPECT_LE(report.shots, MostShots(report.name)) << Reports(player);
    }
    for (const auto& [level, balls] : PeakBalls(frames)) EXPECT_LE(balls, kMostBalls) << level;
}

TEST_F(Autoplay, ARecordedSessionReplaysFrameForFrame) {
    StartGame();
    input().StartRecording();
    Autoplayer player(input());
    // Past the last level into the next, so the replay must also reach the same new level.
    std::vector<FrameState> played = PlayTable(player, 200);
    ASSERT_TRUE(player.succeeded()) << Reports(player);
    ASSERT_GT(played.back().volleys, 0);
    InputScript recording = input().StopRecording();
    std::string error;
    auto reread = InputScript::Parse(recording.ToJson(), InputScriptKind::Recording, error);
    ASSERT_TRUE(reread) << error;

    StartGame();
    input().PlayScript(std::move(*reread));
    for (size_t frame = 0; frame < played.size(); ++frame) {
        FrameState replayed = Step();
        ASSERT_EQ(replayed, played[frame]) << "the replay parts at frame " << frame;
    }
    EXPECT_EQ(played.back().savedIndex, PlayData::Load(1).levelIndex);
}

TEST_F(Autoplay, GivesUpOnALevelItCannotFinishWithinItsShotsAndNamesTheAimsItTried) {
    // A restraint far out of the balls' reach, added to the first level with a cannon: the
    // engine's loaded copy of the level is changed before the game starts.
    FreshEngine(0);
    auto table = Resources::Load<LevelTable>("levels/table.json");
    int chosen = 0;
    std::shared_ptr<ObjectTemplate> level;
    for (; chosen < table->Count(); ++chosen) {
        level = Resources::Load<ObjectTemplate>(table->levelMetaDataList[chosen].loadPath);
        if (level && level->root().GetComponentInChildren<PipeCannon>()) break;
    }
    ASSERT_LT(chosen, table->Count()) << "no level has a cannon";
    auto* manager = level->mutableRoot().GetComponentInChildren<GimmickManager>();
    ASSERT_NE(manager, nullptr);
    GameObject* gimmicks = manager->gameObject();
    content_test::AddRestraintOutOfReach(*gimmicks);
    // Balls that fall far below go back to their start, to be loaded and fired again.
    for (BallBase* ball : level->mutableRoot().GetComponentsInChildren<BallBase>())
        ball->positionResetThreshold = 9.5f;
    PlayData saved;
    saved.levelIndex = chosen;
    saved.Save();
    LoadGame();
    Autoplayer player(input(), {.levels = 1, .maxShotsPerLevel = 6});
    PlayTable(player, 0);
    ASSERT_TRUE(player.finished());
    EXPECT_FALSE(player.succeeded());
    ASSERT_EQ(player.reports().size(), 1u);
    const AutoplayLevelReport& report = player.reports()[0];
    EXPECT_EQ(report.index, chosen);
    EXPECT_EQ(report.name, level->root().name());
    EXPECT_FALSE(report.completed);
    std::string line = Autoplayer::Describe(report);
    // It stops at the bound of shots, or earlier when no ball comes back to the cannon.
    ASSERT_GE(report.shots, 1) << line;
    EXPECT_LE(report.shots, 6) << line;
    if (report.shots == 6) {
        EXPECT_NE(line.find("not completed within 6 shots"), std::string::npos) << line;
    }
    ASSERT_EQ(report.aims.size(), static_cast<size_t>(report.shots));
    for (const AutoplayShot& shot : report.aims)
        EXPECT_NE(line.find(fmt::format("{:.2f}/", shot.angle)), std::string::npos) << line;
    // The search stays in the cone and spreads over it: no aim is fired more than twice.
    const PipeCannon* cannon = level->root().GetComponentInChildren<PipeCannon>();
    math::Vec2 cone{-90 + cannon->angleRange.x, -90 + cannon->angleRange.y};
    for (const AutoplayShot& shot : report.aims) {
        EXPECT_GE(shot.angle, cone.x);
        EXPECT_LE(shot.angle, cone.y);
        auto same = std::count_if(report.aims.begin(), report.aims.end(), [&](const auto& s) {
            return std::abs(s.angle - shot.angle) < 0.1f;
        });
        EXPECT_LE(same, 2) << line;
    }
}
