#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct Options;

/// The command line of the pose editor: edits one reaction pose of a character template, or
/// one expression of a face template, and writes the poses (expressions) back into the file.
struct PoseEditorOptions {
    std::string templatePath;  // asset path; empty when the game is to run instead
    std::string reaction;
    std::string from;
    std::vector<std::string> edits;
    bool fetchTargets = false;
    std::string character;
    std::string expression;  // set: the expression mode, which records this face expression
    std::string fromExpression;
    std::string face;
    std::string dress;  // set: the dressing mode, "BODY,SHIRT,SHORTS" for the big character
};

void AddPoseEditorOptions(CLI::App& cli, PoseEditorOptions& options);

/// Runs the pose editor headless, in the expression mode when an expression is named, in the
/// dressing mode when a dress is; returns
/// the exit code (0 when the file was written).
int RunPoseEditor(const Options& options);

}  // namespace app
