/*
 * Turns the command line into an immediate exit code, a headless pose edit, or a run of the game.
 */
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/PoseEditor.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    if (!parsed.options.poseEditor.templatePath.empty()) return app::RunPoseEditor(parsed.options);
    return app::RunGame(parsed.options);
}
