/*
 * Checks scripted input from JSON text to what game code sees. Scripts are parsed and played by
 * the input system, and the primary pointer is sampled after each frame and compared with a
 * hand-written or recorded sequence. One test records a live session, saves it, loads it into a
 * fresh engine and expects identical frames. The last test covers refusals, where parsing and
 * loading give an empty result and put the reason in an error string. Script frames count from 0
 * at the start of playing, so they match the indices of the sampled list.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The primary pointer after one frame: held, pressed, released, position.
struct Frame {
    bool held, pressed, released;
    math::Vec2 at;
    bool operator==(const Frame&) const = default;
};

class InputScripts : public testing_support::EngineTest {
protected:
    InputScripts() { Screen::SetSize(720, 1280); }
    InputSystem& input() { return engine_->System<InputSystem>(); }

    // A refused script fails the test but doesn't stop it: the helper returns a value, which rules
    // out a fatal assertion, so an empty script stands in.
    InputScript Parse(const std::string& json, InputScriptKind kind = InputScriptKind::Script) {
        std::string error;
        auto script = InputScript::Parse(json, kind, error);
        EXPECT_TRUE(script) << error;
        return script.value_or(InputScript{});
    }

    // Entry i of the result is the state after the i-th frame, counted from 0. Events queued
    // before the call land in the first of them.
    std::vector<Frame> Play(int frames, float dt = 1.f / 60.f) {
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1, dt);
            math::Vec3 p = Input::PointerPosition();
            out.push_back({Input::PointerHeld(),
                           Input::PointerPressedThisFrame(),
                           Input::PointerReleasedThisFrame(),
                           {p.x, p.y}});
        }
        return out;
    }
};

}  // namespace

TEST_F(InputScripts, PressDragAndReleaseHappenAtTheirFrames) {
    input().PlayScript(Parse(R"([
        {"frame": 1, "type": "press", "x": 100, "y": 100},
        {"frame": 2, "type": "drag", "x": 200, "y": 300, "frames": 4},
        {"frame": 6, "type": "release"},
        {"frame": 8, "type": "press", "x": 5, "y": 6},
        {"frame": 8, "type": "release", "x": 7, "y": 8}
    ])"));
    EXPECT_TRUE(input().scriptPlaying());
    // The drag covers (100, 200) in 4 frames, so it adds (25, 50) in each of frames 2 to 5. The
    // release in frame 6 names no position and happens where the drag ended. Press and release in
    // frame 8 leave both edges set, the pointer not held and the position at the release.
    std::vector<Frame> expected = {
        {false, false, false, {0, 0}},    {true, true, false, {100, 100}},
        {true, false, false, {125, 150}}, {true, false, false, {150, 200}},
        {true, false, false, {175, 250}}, {true, false, false, {200, 300}},
        {false, false, true, {200, 300}}, {false, false, false, {200, 300}},
        {false, true, true, {7, 8}},
    };
    EXPECT_EQ(Play(9), expected);
    EXPECT_FALSE(input().scriptPlaying());
}

TEST_F(InputScripts, TimedActionsFireInTheFirstFrameThatReachesTheirTime) {
    input().PlayScript(Parse(R"([
        {"time": 0.5, "type": "press", "x": 10, "y": 10, "finger": 0},
        {"time": 1.0, "type": "drag", "x": 110, "y": 10, "finger": 0, "seconds": 0.5},
        {"time": 2.0, "type": "release", "finger": 0},
        {"time": 2.0, "type": "keydown", "key": "Space"}
    ])"));
    // A frame's own length counts towards the time it has reached: frame i stands at (i + 1) *
    // 0.02 s. So index 49 is at 1.0 s, where the drag begins, and index 62 is at 1.26 s, which is
    // 0.26 s into a glide of 0.5 s.
    auto frames = Play(125, 0.02f);  // 50 frames a second
    EXPECT_TRUE(frames[24].pressed) << "0.5 s is reached in the 25th frame";
    EXPECT_FALSE(frames[23].held);
    EXPECT_FLOAT_EQ(frames[49].at.x, 10) << "the glide starts from where the finger is";
    EXPECT_FLOAT_EQ(frames[62].at.x, 10 + 100 * (0.26f / 0.5f));
    EXPECT_FLOAT_EQ(frames[74].at.x, 110);
    EXPECT_TRUE(frames[99].released);
    // Nothing in the script lets go of Space, so the button is still held 0.5 s after its keydown.
    EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST_F(InputScripts, RecordingReplaysTheSameFramesAndRefusesOtherBuilds) {
    // A session: code drives the pointer with a tap inside one frame and a drag.
    input().StartRecording();
    // One slot for each frame, whose actions run just before that frame. Empty slots matter too,
    // since they keep the distances between the events.
    std::vector<std::vector<std::function<void()>>> session(12);
    session[1] = {[&] { input().PointerDown({50, 60}); }};
    session[2] = {[&] { input().PointerMove({70, 80}); }, [&] { input().PointerMove({90, 100}); }};
    session[4] = {[&] { input().PointerUp({95, 105}); }};
    session[6] = {[&] { input().PointerDown({1, 2}); }, [&] { input().PointerUp({3, 4}); }};
    session[8] = {[&] { input().PointerDown({10, 10}, 3); }};
    session[10] = {[&] { input().PointerUp(3); }};
    std::vector<Frame> live;
    for (auto& actions : session) {
        for (auto& act : actions) act();
        auto f = Play(1);
        live.push_back(f[0]);
    }
    InputScript recorded = input().StopRecording();
    // The process id keeps test processes that run side by side from writing to the same file.
    auto file =
        std::filesystem::temp_directory_path() / fmt::format("input-recording-{}.json", getpid());
    std::string error;
    ASSERT_TRUE(recorded.Save(file, error)) << error;

    auto loaded = InputScript::Load(file, InputScriptKind::Recording, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->build, Application::version());
    ASSERT_TRUE(loaded->screen);
    EXPECT_EQ(loaded->screen->height, 1280);

    // Assigning the new engine directly would construct it while the old one is still alive, so
    // the old one goes first.
    engine_.reset();  // a fresh run
    engine_ = std::make_unique<Engine>();
    input().PlayScript(*loaded);
    // The recorded run and the replay must agree in held state, both edges and position for all 12
    // frames, including the tap within one frame and the part played by finger 3.
    EXPECT_EQ(Play(12), live);
    std::filesystem::remove(file);

    std::string other = recorded.ToJson();
    // Swaps the build name inside otherwise valid text, so the refusal can come from nothing but
    // the build.
    other.replace(other.find(Application::version()), Application::version().size(), "0.0.0-other");
    EXPECT_FALSE(InputScript::Parse(other, InputScriptKind::Recording, error));
    EXPECT_NE(error.find("recorded by build 0.0.0-other"), std::string::npos) << error;
}

TEST_F(InputScripts, DamagedOrMalformedScriptsAreRefusedWithTheReason) {
    // The reason is a fragment that the error must contain, not the whole message. The kind
    // matters: a bare list of actions is a legal form for a script, but as a recording it is
    // refused because it names no build.
    struct Case {
        const char* json;
        InputScriptKind kind;
        const char* reason;
    };
    const auto S = InputScriptKind::Script, R = InputScriptKind::Recording;
    const Case cases[] = {
        {R"([{"frame": 1, "type": "press", "x": 1)", S, "not valid JSON"},
        {R"({"frame": 1})", S, "unknown field \"frame\""},
        {R"({"actions": []})", S, "\"format\""},
        {R"([{"frame": 1, "type": "press", "x": 1, "y": 2}])", R, "names no build"},
        {R"({"format": "pointer-input", "version": 1, "actions": []})", R, "names no build"},
        {R"({"format": "pointer-input", "version": 2, "actions": []})", S, "\"version\""},
        {R"([{"frame": 1, "type": "hover", "x": 1, "y": 2}])", S, "action 0 has an unknown type"},
        {R"([{"type": "release"}])", S, "exactly one of \"frame\" and \"time\""},
        {R"([{"frame": 1, "time": 2, "type": "release"}])", S, "exactly one"},
        {R"([{"frame": -1, "type": "release"}])", S, "\"frame\""},
        {R"([{"frame": 1.5, "type": "release"}])", S, "\"frame\""},
        {R"([{"time": -0.1, "type": "release"}])", S, "\"time\""},
        {R"([{"frame": 1, "type": "press"}])", S, "needs \"x\" and \"y\""},
        {R"([{"frame": 1, "type": "press", "x": 1}])", S, "only one of"},
        {R"([{"frame": 1, "type": "press", "x": 1e300, "y": 0}])", S, "within"},
        {R"([{"frame": 1, "type": "press", "x": "1", "y": 0}])", S, "within"},
        {R"([{"frame": 1, "type": "press", "x": 1, "y": 0, "frames": 3}])", S, "only a \"drag\""},
        {R"([{"frame": 1, "type": "drag", "x": 1, "y": 0, "frames": -3}])", S, "\"frames\""},
        {R"([{"frame": 1, "type": "keydown", "key": "F13"}])", S, "unknown key"},
        {R"([{"frame": 1, "type": "release", "finger": -2}])", S, "\"finger\""},
        {R"([{"frame": 1, "type": "release", "button": 2}])", S, "unknown field \"button\""},
        {R"([3])", S, "action 0 is not an object"},
        {R"("press")", S, "neither a list"},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so a reason left by an earlier one can't satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.json, c.kind, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/input.json", S, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}
