// The game program started in the prototype scene from the command line, and with a scene that
// does not exist.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "BuildPaths.h"

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // standard output and error together
};

GameRun RunGame(const std::string& arguments) {
    std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                          std::string(GAME_BINARY) + " " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(PrototypeRun, AScriptedHeadlessWalkReachesTheEnd) {
    GameRun run = RunGame("--headless --scene scenes/prototype.json --frames 600 --input-script " +
                          std::string(TEST_DATA_DIR) + "/input/prototype_walk.json");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("the guide line reached its end: 3 checkpoints passed"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("[warning]"), std::string::npos) << run.output;
}

TEST(PrototypeRun, AnUnknownSceneIsRefusedNamingTheScenesThereAre) {
    GameRun run = RunGame("--headless --frames 5 --scene scenes/nowhere.json");
    EXPECT_NE(run.status, 0) << run.output;
    for (const char* text : {"there is no scene \"scenes/nowhere.json\"; the scenes are: ",
                             "scenes/game.json", "scenes/prototype.json"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}
