#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct Options;

/// The command line of the pose editor: edits one reaction pose of a character template and
/// writes the poses back into the file.
struct PoseEditorOptions {
    std::string templatePath;  // asset path; empty when the game is to run instead
    std::string reaction;
    std::string from;
    std::vector<std::string> edits;
    bool fetchTargets = false;
    std::string character;
};

void AddPoseEditorOptions(CLI::App& cli, PoseEditorOptions& options);

/// Runs the pose editor headless; returns the exit code (0 when the file was written).
int RunPoseEditor(const Options& options);

}  // namespace app
