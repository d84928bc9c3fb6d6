// The same recorded input gives the same game, bit for bit: a session of the computer player is
// recorded, then replayed twice inside this process and once by a fresh game process, and the
// physics state hash agrees at every fixed step of all four runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace {

constexpr uint64_t kSeed = 11;
constexpr int kLevels = 3;

using testing_support::GameRun;
using testing_support::Quoted;

// Standard output only: the hash lines and the computer player's report.
GameRun RunGameProcess(const std::string& arguments) {
    return testing_support::RunGame(arguments, testing_support::Streams::OutputOnly);
}

// "state-hash STEP HASH" lines in order, as "STEP HASH"; other lines are left out.
std::vector<std::string> HashLines(const std::string& output) {
    static const std::regex line(R"(^state-hash (\d+ [0-9a-f]{16})$)", std::regex::multiline);
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// The first step at which two runs differ, or "none".
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return a[i] + " against " + b[i];
    return a.size() == b.size() ? "none" : "a run is shorter";
}

class ReplayDeterminism : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
    std::filesystem::path recording() const { return folder_ / "session.json"; }

    // Replays the recording inside this process from a fresh save, as the game program would.
    std::vector<std::string> ReplayInProcess(int frames, const std::string& dataName) {
        app::Options options;
        options.headless = true;
        options.frames = frames;
        options.seed = kSeed;
        options.replayInput = recording().string();
        options.dataDir = (folder_ / dataName).string();
        options.hashEvery = 1;
        testing::internal::CaptureStdout();
        int status = app::RunGame(options);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        return HashLines(output);
    }
};

}  // namespace

TEST_F(ReplayDeterminism, ARecordedSessionReplaysAlikeInThisProcessAndInAFreshOne) {
    GameRun recorded = RunGameProcess("--headless --autoplay --seed " + std::to_string(kSeed) +
                                      " --levels " + std::to_string(kLevels) + " --record-input " +
                                      Quoted(recording()) + " --hash-every 1");
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(recorded.output, frames, std::regex(R"(shots, (\d+) frames)")))
        << recorded.output;
    const int frameCount = std::stoi(frames[1]);
    std::vector<std::string> original = HashLines(recorded.output);
    ASSERT_GT(original.size(), 300u) << "a hash for every fixed step";
    ASSERT_NE(original.front().substr(original.front().find(' ')),
              original.back().substr(original.back().find(' ')))
        << "the game moved";

    std::vector<std::string> first = ReplayInProcess(frameCount, "data1");
    std::vector<std::string> second = ReplayInProcess(frameCount, "data2");
    GameRun fresh =
        RunGameProcess("--headless --seed " + std::to_string(kSeed) + " --frames " +
                       std::to_string(frameCount) + " --replay-input " + Quoted(recording()) +
                       " --data-dir " + Quoted(folder_ / "data3") + " --hash-every 1");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    std::vector<std::string> third = HashLines(fresh.output);

    EXPECT_EQ(first.size(), original.size());
    EXPECT_EQ(FirstDifference(first, original), "none") << "the replay left the recorded game";
    EXPECT_EQ(FirstDifference(second, first), "none") << "a second replay in the same process";
    EXPECT_EQ(FirstDifference(third, first), "none") << "a replay in a fresh process";
}
