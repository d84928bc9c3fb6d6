// The real game killed with SIGKILL at random moments while the computer player plays: after
// every kill a fresh start loads the progress at a level no earlier than any the game had saved,
// and leaves no temporary file behind. KILL_TEST_KILLS sets the number of kills (scripts/kill-test
// runs thousands), KILL_TEST_SEED repeats a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "game/PlayData.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using NewGame::PlayData;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// Starts the game with `arguments`, its output going to `output`.
pid_t StartGame(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> words = {GAME_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // A killed run cannot report leaks, and the silent audio driver needs no device.
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("SDL_AUDIODRIVER=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process, killing it after `limit`; its exit status, or -1 when it did not exit.
int Wait(pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The level index the progress file holds: -1 when there is none, -2 when it cannot be read.
int SavedIndex(const fs::path& folder) {
    std::string bytes = testing_support::ReadText(folder / PlayData::kFileName);
    if (bytes.empty() && !fs::exists(folder / PlayData::kFileName)) return -1;
    PlayData::Decoded d = PlayData::Decode(bytes);
    return d.outcome == PlayData::Decoded::Outcome::Record ? d.record.levelIndex : -2;
}

// The highest level index the computer player reported (each was saved when it was loaded),
// and how many levels it reported.
std::pair<int, int> Reported(const std::string& output) {
    static const std::regex line(R"(level +(\d+) )");
    int highest = -1, count = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it, ++count)
        highest = std::max(highest, std::stoi((*it)[1]));
    return {highest, count};
}

// Files in the folder other than what a finished game leaves there.
std::vector<std::string> Leftovers(const testing_support::TempFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Entries())
        if (name != PlayData::kFileName && name != PlayData::kPreviousFileName &&
            name != "settings.json" && name != "attribution.jsonl")
            names.push_back(name);
    return names;
}

int TemporaryFiles(const testing_support::TempFolder& folder) {
    int n = 0;
    for (const std::string& name : folder.Entries()) n += name.find(".tmp-") != std::string::npos;
    return n;
}

class ProgressSurvivesKills : public testing_support::EngineTest {
protected:
    // The test reads the game's folder only; its own engine keeps its settings elsewhere.
    ProgressSurvivesKills() { engine::DataFolder::SetOverride(scratch_.path()); }
    testing_support::TempFolder data_, logs_, scratch_;
};

}  // namespace

TEST_F(ProgressSurvivesKills, AtRandomMomentsOfAutoplay) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSuiteKills = 20;  // each run takes several times longer
#else
    constexpr int kSuiteKills = 50;
#endif
    const int kills = EnvNumber("KILL_TEST_KILLS", kSuiteKills);
    const unsigned seed = static_cast<unsigned>(
        EnvNumber("KILL_TEST_SEED", static_cast<int>(std::random_device{}())));
    SCOPED_TRACE("KILL_TEST_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    const fs::path runLog = logs_ / "run.txt", startLog = logs_ / "start.txt";
    const std::vector<std::string> data = {"--data-dir", data_.path().string()};
    const std::vector<std::string> freshStart = {"--headless", "--frames", "2", "--data-dir",
                                                 data_.path().string()};

    // The first start shows how long starting takes on this machine and build; the kills then
    // land in start-up, in play (a level takes about a tenth of a second in the optimised
    // build), in the result displays and in the saves at each level load.
    auto started = std::chrono::steady_clock::now();
    pid_t first = StartGame(freshStart, startLog);
    ASSERT_GT(first, 0) << "cannot start " << GAME_BINARY;
    ASSERT_EQ(Wait(first, std::chrono::seconds(60)), 0) << testing_support::ReadText(startLog);
    auto startUp = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    // Slower builds play slower too: the window grows with the start-up.
    std::uniform_int_distribution<long> delayUs(
        0, startUp.count() + std::max<long>(500000, 2 * startUp.count()));

    int floor = SavedIndex(data_.path()), temporaryFilesLeft = 0, levelsReported = 0;
    ASSERT_EQ(floor, 0);
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        std::vector<std::string> play = {"--headless", "--autoplay", "--levels",
                                         "100000",     "--seed",     std::to_string(seed + k)};
        play.insert(play.end(), data.begin(), data.end());
        pid_t game = StartGame(play, runLog);
        ASSERT_GT(game, 0) << "cannot start " << GAME_BINARY;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        // What is on disk just before the kill was saved: it must survive it.
        int seen = SavedIndex(data_.path());
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
        ASSERT_NE(seen, -2) << "the running game left a save that cannot be read";
        std::string output = testing_support::ReadText(runLog);
        auto [reported, levels] = Reported(output);
        levelsReported += levels;
        temporaryFilesLeft += TemporaryFiles(data_);
        floor = std::max({floor, seen, reported});

        // A fresh start: it loads the progress, saves it at the level load and exits.
        pid_t check = StartGame(freshStart, startLog);
        ASSERT_GT(check, 0);
        std::string startOutput;
        int status = Wait(check, std::chrono::seconds(60));
        startOutput = testing_support::ReadText(startLog);
        ASSERT_EQ(status, 0) << startOutput;
        EXPECT_EQ(startOutput.find("PlayData"), std::string::npos) << startOutput;
        EXPECT_EQ(startOutput.find("unusable"), std::string::npos) << startOutput;
        int loaded = SavedIndex(data_.path());
        ASSERT_GE(loaded, 0) << startOutput;
        ASSERT_GE(loaded, floor) << "a save that had completed was lost\n" << output;
        floor = loaded;
        ASSERT_EQ(Leftovers(data_), std::vector<std::string>{}) << "the start cleans up";
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "kill test: %d kills in %.1f s (start-up %.2f s), seed %u; progress reached level index "
        "%d; %d levels completed between kills; %d temporary files of interrupted saves found "
        "after kills, all removed at the next start; 0 saves lost, 0 unreadable\n",
        kills, seconds, startUp.count() / 1e6, seed, floor, levelsReported, temporaryFilesLeft);
}
