// The pose editor as the command line runs it: what it prints and the exit code it returns.
#include "app/PoseEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "BuildPaths.h"
#include "app/CommandLine.h"
#include "support/TempFolder.h"

namespace {

// The root has a single child, so the path "Head" resolves while "Nose" does not.
const std::string kTemplate = R"({"name": "Tester", "components": [{"type": "HumanBase"}],
 "children": [{"name": "Head"}]}
)";

struct EditorRun {
    int code = -1;
    std::string out, err;
};

// Parses `args` as the game's command line, with the assets in `assets`, and runs the editor.
EditorRun RunEditor(std::vector<std::string> args, const std::filesystem::path& assets) {
    // The first argument stands for the program's name, as in a real argv.
    args.insert(args.begin(), "game");
    args.insert(args.end(), {"--assets", assets.string()});
    // These pointers reach into the strings of `args`, so they are gathered after both insertions;
    // a later insertion could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    app::ParseResult parsed = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // An exit code here would mean that the parser had already ended the run, leaving nothing for
    // the editor to do.
    EXPECT_FALSE(parsed.exitCode);
    // Capturing starts after parsing, so the texts hold the editor's output alone. Both captures
    // must be fetched before the next run can start its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EditorRun run;
    run.code = app::RunPoseEditor(parsed.options);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

}  // namespace

// The cases share one folder and run in order. Code 0 means the pose was written, 1 that the
// template or a path in it was not found, and 2 that a --set text could not be read.
TEST(PoseEditorCommandLine, PrintsWhatItWroteOrWhyNotAndExitsWithItsCode) {
    testing_support::TempFolder assets;
    testing_support::WriteText(assets / "Tester.json", kTemplate);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;  // the whole of standard output
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        {{"--edit-pose", "Tester.json", "--reaction", "Shocked", "--set", "Head:rotation=0,0,5"},
         0,
         "wrote the Shocked pose into Tester.json\n",
         ""},
        {{"--edit-pose", "Tester.json", "--reaction", "Idle", "--set", "Head:spin=1,2,3"},
         2,
         "",
         "--set \"Head:spin=1,2,3\": unknown kind \"spin\""},
        {{"--edit-pose", "Missing.json", "--reaction", "Idle"},
         1,
         "",
         "pose not written: Missing.json: no such template in the assets folder\n"},
        {{"--edit-pose", "Tester.json", "--reaction", "Idle", "--set", "Nose:scale=2"},
         1,
         "",
         "pose not written: Tester.json: path \"Nose\" names no object below the character\n"},
    };
    for (const Case& c : cases) {
        // Names the case by its template and last argument, for example "Tester.json
        // Nose:scale=2".
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        EditorRun run = RunEditor(c.args, assets.path());
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        // An empty `err` is found at position 0, so the successful case puts no condition on
        // standard error.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // Read after all the cases: the first one's pose must have survived the refused edits that
    // followed, and no pose that was not asked for may have been added.
    std::string written = testing_support::ReadText(assets / "Tester.json");
    EXPECT_NE(written.find("\"Type\": \"Shocked\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"Type\": \"Celebrate\""), std::string::npos) << written;
}

TEST(PoseEditorCommandLine, TheExpressionModeRecordsAFaceExpressionAndNeverMixesWithAPose) {
    testing_support::TempFolder assets;
    // This face names only its left brow. The edit itself is valid, so the refusal comes from the
    // missing right brow.
    testing_support::WriteText(assets / "Face.json", R"({"name": "Face", "components": [
 {"type": "Face", "leftBrow": "LeftBrow", "expressions": []}], "children": [{"name": "LeftBrow"}]}
)");
    // Every part must be set before anything is recorded: the mode checks its face first.
    EditorRun run = RunEditor({"--edit-pose", "Face.json", "--edit-expression", "Smile", "--set",
                               "LeftBrow:rotation=0,0,5"},
                              assets.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("expression not written: Face.json: the face has no RightBrow"),
              std::string::npos)
        << run.err;

    // One triangle with one blend shape; the shape lists nine numbers, three for each of the three
    // vertices.
    testing_support::WriteText(assets / "mouth.json", R"({"vertices": [0, 0, 0, 1, 0, 0, 0, 1, 0],
 "triangles": [0, 1, 2], "blendShapes": [{"name": "grin", "vertices": [0, 1, 0, 0, 1, 0, 0, 1, 0]}]})");
    std::string parts, children;
    // Builds both sides of the face from one pattern: `parts` holds the component's fields and
    // `children` the objects their paths lead to. On the left, for example, "leftEyeBall" becomes
    // "LeftEye/LeftEye_Ball".
    for (const char* side : {"left", "right"}) {
        std::string Side = side[0] == 'l' ? "Left" : "Right";
        // Each fragment ends in a comma, which stays valid JSON because the mouth entry follows
        // the last one.
        parts += fmt::format(
            R"("{0}Brow": "{1}Brow", "{0}Eye": "{1}Eye", "{0}EyeBall": "{1}Eye/{1}Eye_Ball",
               "{0}EyeUpperLid": "{1}Eye/{1}Eye_UpperLid", "{0}EyeLowerLid": "{1}Eye/{1}Eye_LowerLid", )",
            side, Side);
        // Doubled braces come out of fmt as single ones; only {0} is replaced.
        children += fmt::format(
            R"({{"name": "{0}Brow"}}, {{"name": "{0}Eye", "children": [{{"name": "{0}Eye_Ball"}},
               {{"name": "{0}Eye_UpperLid"}}, {{"name": "{0}Eye_LowerLid"}}]}}, )",
            Side);
    }
    // Replaces the incomplete face with one whose parts are all set, so the same mode can now
    // succeed.
    testing_support::WriteText(
        assets / "Face.json",
        fmt::format(R"({{"name": "Face", "components": [{{"type": "Face", {} "mouth": "Mouth",
 "expressions": []}}], "children": [{} {{"name": "Mouth", "components": [
 {{"type": "SkinnedMeshRenderer", "mesh": "mouth.json"}}]}}]}})",
                    parts, children));
    run = RunEditor(
        {"--edit-pose", "Face.json", "--edit-expression", "Smile", "--set", "Mouth:blend=grin,100"},
        assets.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "wrote the Smile expression into Face.json\n");
    std::string written = testing_support::ReadText(assets / "Face.json");
    EXPECT_NE(written.find("\"Type\": \"Smile\""), std::string::npos) << written;
    // The edit names the shape, but the file records a list of weights; the mesh has one shape, so
    // the list has one entry.
    EXPECT_NE(written.find("\"MouthBlendShapes\": [100]"), std::string::npos) << written;

    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // Combinations the command line must turn down by itself, before any editor runs. `why` only
    // labels the failing case and is not compared with the printed text.
    const Case refused[] = {
        {{"--edit-pose", "Face.json"}, "a pose or an expression must be named"},
        {{"--edit-pose", "Face.json", "--edit-expression", "Smile", "--reaction", "Idle"},
         "one mode at a time"},
        {{"--edit-pose", "Face.json", "--edit-expression", "Grin"}, "no such expression"},
        {{"--edit-expression", "Smile"}, "an expression of which template"},
        {{"--edit-pose", "Face.json", "--reaction", "Idle", "--from-expression", "Sad"},
         "--from-expression belongs to the expression mode"},
        {{"--edit-pose", "Face.json", "--edit-expression", "Sad", "--from", "Idle"},
         "--from belongs to the pose mode"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        // A copy, because the table is const and argv needs writable characters.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "game");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // Whatever the parser prints about the refusal is captured and dropped, keeping it out of
        // the test's own output.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        app::ParseResult parsed = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(parsed.exitCode);
        // Zero stands in for an absent code, so this fails in that case as well as for an exit
        // code reporting success.
        EXPECT_NE(parsed.exitCode.value_or(0), 0);
    }
}
