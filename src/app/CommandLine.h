#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/PoseEditor.h"

namespace app {

/// Everything the command line can ask of the game.
struct Options {
    bool headless = false;
    int frames = -1;  // headless: how many frames to run; -1 runs until the game quits
    std::string dataDir;
    std::string assetsDir;
    PoseEditorOptions poseEditor;  // the pose editor runs instead of the game when it names a file
    std::string scene = "scenes/game.json";
    std::optional<uint64_t> seed;
    float frameTime = 1.f / 60.f;
    std::string inputScript;  // headless: a hand-written pointer script to play
    std::string recordInput;  // writes the session's pointer input here at exit
    std::string replayInput;  // plays back a recorded session
    std::string screenshot;   // headless: draws the last frame offscreen and writes it here (PNG)
    std::vector<int> screenshotFrames;  // instead of the last frame: these, as OUT-<frame>.png
    std::optional<int> startLevel;      // the level of the table to start at
    bool autoplay = false;              // headless: a computer player plays the level table
    int autoplayLevels = 0;             // levels it plays; 0: the whole table once
    bool aimSweep = false;  // headless: which evenly spaced aims clear each level in one volley
    int sweepAims = 21;     // aims across the cannon's cone per level
    int hashEvery = 0;      // prints the physics state's hash after every Nth fixed step; 0: never
    std::vector<int> screenSize;  // the window's or the headless screen's width and height
};

/// Parses argv. Returns the options, or an exit code when the program should stop at once
/// (after --help, --version, or a bad option with its message printed).
struct ParseResult {
    Options options;
    std::optional<int> exitCode;
};
ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace app
