// The game program run headless from the command line: the computer player's report and exit
// status, pictures at chosen frames, and recordings that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace {

using testing_support::GameRun;
using testing_support::Quoted;
using testing_support::RunGame;

// Gives each test its own temporary folder for the pictures, recordings and saved data of the
// program it starts. A test judges a run by its exit status, its printed output and the files it
// leaves there.
class HeadlessRun : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
    // Begins with a space so that it can be appended straight to an argument string.
    std::string dataDir() const { return " --data-dir " + Quoted(folder_ / "data"); }
};

}  // namespace

TEST_F(HeadlessRun, ScreenshotsAtChosenFramesAndAFrameTheRunNeverReaches) {
    GameRun run = RunGame("--headless --frames 30 --screenshot " + Quoted(folder_ / "shot.png") +
                          " --screenshot-at 10,25" + dataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    // The frame number goes in before the extension, so frame 10 of shot.png is shot-10.png. A
    // missing picture makes file_size throw, which fails the test too.
    EXPECT_TRUE(std::filesystem::file_size(folder_ / "shot-10.png") > 1000);
    EXPECT_TRUE(std::filesystem::file_size(folder_ / "shot-25.png") > 1000);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "shot.png")) << "only the chosen frames";

    // Frame 31 is one past the 30 that are run: the program ends with status 3, yet the picture of
    // frame 5 must still be there.
    run = RunGame("--headless --frames 30 --screenshot " + Quoted(folder_ / "late.png") +
                  " --screenshot-at 5,31" + dataDir());
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "late-5.png"));
    EXPECT_NE(run.output.find("no screenshot of frame 31: the run ended after 30 frames"),
              std::string::npos)
        << run.output;
}

TEST_F(HeadlessRun, AutoplayPrintsALinePerLevelAndItsRecordingIsCheckedOnReplay) {
    std::filesystem::path recording = folder_ / "session.json";
    GameRun run =
        RunGame("--headless --autoplay --seed 5 --levels 4 --record-input " + Quoted(recording));
    ASSERT_EQ(run.status, 0) << run.output;
    // Matches text such as "level  2 Name  3 shots  4.5 s  completed"; the two spaces before the
    // last word are part of the pattern.
    std::regex line(R"(level +\d+ \S+ +\d+ shots +[\d.]+ s  completed)");
    auto lines = std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), line),
                               std::sregex_iterator());
    EXPECT_EQ(lines, 4) << run.output;
    EXPECT_NE(run.output.find("autoplay: 4 levels"), std::string::npos) << run.output;

    std::ifstream in(recording);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("\"release\""), std::string::npos) << "the shots were recorded";
    struct Refused {
        const char* name;
        std::string text;
        const char* reason;
    };
    // If this pattern found nothing, the text would stay as recorded, the replay would be accepted
    // and the status check in the loop would fail.
    std::string otherBuild =
        std::regex_replace(text, std::regex(R"("build": "[^"]*")"), R"("build": "0.0.0-other")");
    for (const Refused& r : {Refused{"other.json", otherBuild, "recorded by build 0.0.0-other"},
                             Refused{"cut.json", text.substr(0, text.size() / 2), "cut short"}}) {
        SCOPED_TRACE(r.name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(folder_ / r.name) << r.text;
        GameRun replay = RunGame("--headless --frames 10 --replay-input " +
                                 Quoted(folder_ / r.name) + dataDir());
        EXPECT_EQ(replay.status, 2) << replay.output;
        EXPECT_NE(replay.output.find("input recording refused"), std::string::npos)
            << replay.output;
        EXPECT_NE(replay.output.find(r.reason), std::string::npos) << replay.output;
    }
    // The unaltered recording has to be accepted, which ties the refusals above to the changes
    // made to it.
    EXPECT_EQ(
        RunGame("--headless --frames 10 --replay-input " + Quoted(recording) + dataDir()).status,
        0);
}

TEST_F(HeadlessRun, StartsAtTheChosenLevelOfTheTable) {
    GameRun run = RunGame("--headless --autoplay --seed 5 --level 1 --levels 1");
    ASSERT_EQ(run.status, 0) << run.output;
    // The space required after the 1 keeps a level 10 or 12 from matching.
    EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(level +1 \S+ +\d+ shots)")))
        << run.output;
    EXPECT_EQ(RunGame("--headless --frames 1 --level -1").status, 105) << "a negative level";
}
