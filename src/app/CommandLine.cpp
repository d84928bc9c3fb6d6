/*
 * Declares the game's options with CLI11, binds them to the fields of Options and parses argv into
 * them. Range checks and conflicts are attached to the declarations, so a bad combination is
 * refused during the parse and not by the code that runs the game. An option left out keeps the
 * default its field has in Options. Help, version and errors all leave the parse as an exception,
 * which becomes the exit code.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "platform/runtime/Application.h"

namespace app {

ParseResult ParseCommandLine(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"Ball Break: aim the cannon, bounce the balls, break every restraint."};
    cli.set_version_flag("--version", engine::Application::version(),
                         "Print the build's version and exit");
    cli.add_flag("--headless", o.headless,
                 "Run without a window, audio or real time (tests, tools)");
    // The check refuses negative numbers, so the default of -1, meaning no limit, applies only
    // when the option is left out.
    cli.add_option("--frames", o.frames, "Headless: run this many frames, then quit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress and settings");
    cli.add_option("--assets", o.assetsDir, "Folder the game's assets are read from")
        ->check(CLI::ExistingDirectory);
    // capture_default_str copies the field's present value into the help text, so the default is
    // stated once, in Options.
    cli.add_option("--scene", o.scene, "Scene to start in, as an asset path")
        ->capture_default_str();
    cli.add_option("--seed", o.seed, "Seed for the game's random numbers");
    cli.add_option("--frame-time", o.frameTime, "Headless: simulated seconds per frame")
        ->check(CLI::Range(0.001f, 1.0f))
        ->capture_default_str();
    cli.add_option("--input-script", o.inputScript,
                   "Play a pointer script (JSON list of presses, drags, releases)")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot,
                   "Headless: draw the last frame offscreen and write it as a PNG file");
    // The delimiter splits "60,200" into the frames 60 and 200, and the check applies to each.
    // get_option throws for a name not declared yet, so --screenshot has to be declared above
    // this.
    cli.add_option("--screenshot-at", o.screenshotFrames,
                   "Headless: instead of the last frame, write these frames (e.g. 60,200) as "
                   "OUT-<frame>.png beside the --screenshot name")
        ->delimiter(',')
        ->check(CLI::PositiveNumber)
        ->needs(cli.get_option("--screenshot"));
    // Only negative levels are refused here; the table's size is not known while parsing.
    cli.add_option(
           "--level", o.startLevel,
           "Start at this level of the table (0 is the first); the saved progress moves there")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--autoplay", o.autoplay,
                 "Headless, from a fresh save: play the level table through the pointer and "
                 "print one line per level; exits with 4 when a level is not completed");
    cli.add_option("--levels", o.autoplayLevels, "Autoplay: levels to play (default: the table)")
        ->check(CLI::PositiveNumber)
        ->needs(cli.get_option("--autoplay"));
    auto* sweep = cli.add_flag(
        "--aim-sweep", o.aimSweep,
        "Headless: for each level (or only --level), fire one volley from its start at evenly "
        "spaced aims across the cannon's cone and print how many clear it");
    cli.add_option("--aims", o.sweepAims, "Aim sweep: aims per level")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str()
        ->needs(sweep);
    // An exclusion holds in both directions, and excludes returns the option it was called on, so
    // both calls in the chain apply to the sweep.
    sweep->excludes(cli.get_option("--autoplay"))->excludes(cli.get_option("--input-script"));
    cli.add_option("--record-input", o.recordInput,
                   "Record the session's pointer input to this file");
    auto* replay = cli.add_option("--replay-input", o.replayInput,
                                  "Play back input recorded by --record-input")
                       ->check(CLI::ExistingFile);
    replay->excludes(cli.get_option("--input-script"));
    // The computer player is the only one at the pointer.
    cli.get_option("--autoplay")->excludes(replay)->excludes(cli.get_option("--input-script"));
    cli.add_option("--hash-every", o.hashEvery,
                   "Print \"state-hash STEP HASH\" after every Nth fixed step: a hash of every "
                   "physics body's position, rotation and velocity, for comparing runs")
        ->check(CLI::PositiveNumber);
    // Exactly two values are required, each from 64 to 8192: "720,1280" passes, "720" alone does
    // not.
    cli.add_option("--screen-size", o.screenSize,
                   "Width and height in pixels of the window, or of the headless screen "
                   "(default 720,1280)")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(64, 8192));
    // Has to come before the parse, so that one pass over argv covers the pose editor's options
    // too.
    AddPoseEditorOptions(cli, o.poseEditor);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help, version or error text and returns the code, which is 0 for help
        // and version. A caller must therefore test whether exitCode is set, not whether it is
        // nonzero.
        result.exitCode = cli.exit(e);
    }
    return result;
}

}  // namespace app
