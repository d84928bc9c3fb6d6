// The game program started in the prototype scene from the command line, and with a scene that
// does not exist.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProgram.h"

using testing_support::GameRun;
using testing_support::RunGame;

TEST(PrototypeRun, AScriptedHeadlessWalkReachesTheEnd) {
    // The script supplies the walking input and 600 frames is the whole run, so the end must be
    // reached within them: the checks see only the exit status and what the process printed.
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
    // Each piece is looked for by itself, so the scenes may be listed in either order, or among
    // others, without failing the test.
    for (const char* text : {"there is no scene \"scenes/nowhere.json\"; the scenes are: ",
                             "scenes/game.json", "scenes/prototype.json"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}
