// The pose editor as the command line runs it: what it prints and the exit code it returns.
#include "app/PoseEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "app/CommandLine.h"
#include "support/TempFolder.h"

namespace {

const std::string kTemplate = R"({"name": "Tester", "components": [{"type": "HumanBase"}],
 "children": [{"name": "Head"}]}
)";

struct EditorRun {
    int code = -1;
    std::string out, err;
};

// Parses `args` as the game's command line, with the assets in `assets`, and runs the editor.
EditorRun RunEditor(std::vector<std::string> args, const std::filesystem::path& assets) {
    args.insert(args.begin(), "game");
    args.insert(args.end(), {"--assets", assets.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    app::ParseResult parsed = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_FALSE(parsed.exitCode);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EditorRun run;
    run.code = app::RunPoseEditor(parsed.options);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

}  // namespace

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
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        EditorRun run = RunEditor(c.args, assets.path());
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    std::string written = testing_support::ReadText(assets / "Tester.json");
    EXPECT_NE(written.find("\"Type\": \"Shocked\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"Type\": \"Celebrate\""), std::string::npos) << written;
}
