// Damaged content: many damaged copies each of the settings file, a character template and the
// level table (cut short, wrong types, bad UTF-8, empty, huge numbers, deep nesting, parts
// removed). The game starts every time, a file it cannot read is reported in one line naming it,
// and the saved progress is read back unchanged. Also: a name of the wrong type, and a template
// path that leaves the assets folder, in the game's own content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BuildPaths.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "platform/engine/Engine.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "support/ContentMutation.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using NewGame::Main;
using NewGame::PlayData;
using testing_support::ContentMutation;
using testing_support::ReadText;
using testing_support::WriteText;

namespace fs = std::filesystem;

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int kCopies = 200;  // the sanitizers' build runs each start ten times slower
#else
constexpr int kCopies = 1000;
#endif
constexpr int kShards = 10;
constexpr int kSavedLevel = 0;  // Level01, whose character is characters/Bob.json

class DamagedContent : public testing_support::EngineTest {
protected:
    DamagedContent() {
        fs::copy(GAME_SOURCE_ASSETS, assets(), fs::copy_options::recursive);
        engine_.reset();
    }
    ~DamagedContent() override { engine_.reset(); }

    fs::path assets() const { return temp_.path() / "assets"; }
    fs::path data() const { return temp_.path() / "data"; }
    fs::path settingsFile() const { return data() / "settings.json"; }

    void NewEngine() {
        engine_.reset();
        EngineOptions options;
        options.assetsRoot = assets();
        options.headless = true;
        engine_ = std::make_unique<Engine>(options);
        DataFolder::SetOverride(data());
    }

    // A fresh data folder holding progress at kSavedLevel and nothing else.
    void FreshProgress() {
        engine_.reset();  // its saves land before the folder goes
        fs::remove_all(data());
        fs::create_directories(data());
        NewEngine();
        PlayData saved;
        saved.levelIndex = kSavedLevel;
        saved.Save();
        engine_.reset();
    }

    // Starts the game scene and runs a few frames; false when it did not start.
    bool StartGame() {
        NewEngine();
        log_.Clear();
        if (!SceneLoader::LoadSceneNow("scenes/game.json")) return false;
        Frames(3);
        started_ = Main::GameManager() != nullptr;
        levelPlaying_ = started_ && Main::GameManager()->CurrentLevel() != nullptr;
        return started_;
    }

    // The progress as a new start reads it: the level, or -1 when the file was not readable.
    int SavedLevel() {
        NewEngine();
        for (const auto& entry : fs::directory_iterator(data()))
            if (entry.path().string().find(".unreadable") != std::string::npos) return -1;
        PlayData::Decoded decoded = PlayData::Decode(ReadText(data() / PlayData::kFileName));
        engine_.reset();
        return decoded.outcome == PlayData::Decoded::Outcome::Record ? decoded.record.levelIndex
                                                                     : -1;
    }

    // Log lines that begin with `prefix`, or contain it when `anywhere`.
    int Lines(const std::string& text, bool anywhere) const {
        int n = 0;
        for (const LogEntry& e : log_.entries)
            n += anywhere ? e.message.find(text) != std::string::npos
                          : e.message.rfind(text, 0) == 0;
        return n;
    }

    void ExpectShortLines() const {
        for (const LogEntry& e : log_.entries)
            EXPECT_LT(e.message.size(), 1000u) << "a whole value formatted into a message";
    }

    enum class Where { Data, Assets };
    // Starts the game with each of this shard's damaged copies of `file`.
    void RunShard(Where where, const std::string& file, int shard) {
        const fs::path path = where == Where::Data ? data() / file : assets() / file;
        const std::string original =
            where == Where::Data ? ShippedSettings() : ReadText(assets() / file);
        for (int n = shard; n < kCopies; n += kShards) {
            std::string damaged = ContentMutation::Make(original, static_cast<uint32_t>(n));
            SCOPED_TRACE(fmt::format("copy {} of {}: {}", n, file, TextExcerpt(damaged, 120)));
            FreshProgress();
            WriteText(path, damaged);
            ASSERT_TRUE(StartGame()) << log_.Dump();
            Json parsed;
            std::string error;
            bool readable = ParseJson(damaged, parsed, error) && parsed.is_object();
            if (!readable) {
                // One line says the file cannot be used; the rest falls back to defaults.
                int lines =
                    where == Where::Data ? Lines(path.string(), true) : Lines(file + ":", false);
                EXPECT_EQ(lines, 1) << log_.Dump();
            }
            if (file != "levels/table.json") {
                EXPECT_TRUE(levelPlaying_) << log_.Dump();
            }
            ExpectShortLines();
            int saved = SavedLevel();
            // A table with broken entries passes over them, moving the index on.
            if (file == "levels/table.json" && readable) {
                EXPECT_GE(saved, kSavedLevel);
            } else {
                EXPECT_EQ(saved, kSavedLevel);
            }
            if (HasFailure()) return;
        }
    }

    static std::string ShippedSettings() {
        return R"({
  "Brisquel.HyperCasual.CpiTestKit.SaveData": "{\"totalPlayTime\":12.5,\"levelIndex\":3}",
  "Brisquel.HyperCasual.LocalAnalyticsBackend": "0",
  "NewGame.PlayData.Key": "Nb7Qm2Xc9Lp4Rt6W"
})";
    }

    testing_support::TempFolder temp_;
    bool started_ = false;
    bool levelPlaying_ = false;
};

class DamagedCopies : public DamagedContent, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(DamagedCopies, OfTheSettingsFile) {
    RunShard(Where::Data, "settings.json", GetParam());
}

TEST_P(DamagedCopies, OfACharacterTemplate) {
    RunShard(Where::Assets, "characters/Bob.json", GetParam());
}

TEST_P(DamagedCopies, OfTheLevelTable) {
    RunShard(Where::Assets, "levels/table.json", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, DamagedCopies, ::testing::Range(0, kShards));

TEST_F(DamagedContent, ANameOfTheWrongTypeInALevelIsReportedAndTheLevelLoopGoesOn) {
    std::string level = ReadText(assets() / "levels/Level01.json");
    level.replace(level.find(R"("name": "Level01")"), 17, R"("name": 5)");
    level.replace(level.find(R"("name": "Gimmicks")"), 18, R"("name": ["Gimmicks"])");
    WriteText(assets() / "levels/Level01.json", level);
    FreshProgress();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(levelPlaying_) << log_.Dump();
    EXPECT_EQ(Lines("levels/Level01.json: object \"/\" field \"name\": expected a text", false), 1)
        << log_.Dump();
    EXPECT_EQ(Lines("levels/Level01.json: object \"GameObject\" field \"name\"", false), 1);
    NewGame::Level* first = Main::GameManager()->CurrentLevel();
    Main::GameManager()->ForceLevelComplete();
    for (int i = 0; i < 600 && Main::GameManager()->CurrentLevel() == first; ++i) Frames(1);
    EXPECT_NE(Main::GameManager()->CurrentLevel(), nullptr) << "the loop loaded the next level";
    EXPECT_NE(Main::GameManager()->CurrentLevel(), first);
    engine_.reset();
    EXPECT_EQ(SavedLevel(), kSavedLevel + 1);
}

TEST_F(DamagedContent, ANameOfTheWrongTypeInTheStartSceneIsReportedAndTheGameStarts) {
    std::string scene = ReadText(assets() / "scenes/game.json");
    scene.replace(scene.find(R"("name": "Game")"), 14, R"("name": {"x": 1})");
    scene.replace(scene.find(R"("name": "Sun")"), 13, R"("name": null)");
    WriteText(assets() / "scenes/game.json", scene);
    FreshProgress();
    ASSERT_TRUE(StartGame()) << log_.Dump();
    EXPECT_TRUE(levelPlaying_) << log_.Dump();
    EXPECT_EQ(Lines("scenes/game.json: object \"/\" field \"name\": expected a text", false), 1)
        << log_.Dump();
    EXPECT_EQ(Lines("scenes/game.json: object \"GameObject\" field \"name\"", false), 1)
        << log_.Dump();
}

TEST_F(DamagedContent, ATemplatePathLeavingTheAssetsFolderIsRefusedWithAClearLine) {
    WriteText(temp_.path() / "outside.json", R"({"name": "Outside"})");
    const std::string paths[] = {"../outside.json", "characters/../../outside.json",
                                 (temp_.path() / "outside.json").string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string level = ReadText(GAME_SOURCE_ASSETS "/levels/Level01.json");
        level.replace(level.find("characters/Bob.json"), 19, path);
        WriteText(assets() / "levels/Level01.json", level);
        FreshProgress();
        ASSERT_TRUE(StartGame());
        EXPECT_TRUE(levelPlaying_) << log_.Dump();
        EXPECT_EQ(Lines(fmt::format("asset path \"{}\" refused", path), true), 1) << log_.Dump();
        EXPECT_EQ(Lines(fmt::format("template \"{}\" could not be loaded", path), true), 1);
        EXPECT_EQ(Lines("Outside", true), 0) << "nothing outside the assets folder was read";
    }
}
