// A second recorder for an attempt at a level, cut back to a moment and replayed from there, and
// the catch-up mode in which frames take their input from a script alone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;
using Type = ScriptedAction::Type;

namespace {

class AttemptRecording : public testing_support::EngineTest {
protected:
    AttemptRecording() { Screen::SetSize(720, 1280); }
    InputSystem& input() { return engine_->System<InputSystem>(); }

    // Over eight frames: press in the second, drag in the fourth, release in the sixth and
    // Escape down and up in the seventh.
    void PlayAShot() {
        Frames(1);
        input().PointerDown({100, 200});
        Frames(2);
        input().PointerMove({150, 220});
        Frames(2);
        input().PointerUp({150, 220});
        Frames(1);
        input().KeyDown(Key::Escape);
        input().KeyUp(Key::Escape);
        Frames(2);
    }
    static std::vector<Type> Types(const InputScript& s) {
        std::vector<Type> out;
        for (const ScriptedAction& a : s.actions) out.push_back(a.type);
        return out;
    }
    static std::vector<int64_t> FramesOf(const InputScript& s) {
        std::vector<int64_t> out;
        for (const ScriptedAction& a : s.actions) out.push_back(a.frame);
        return out;
    }

    InputRecorder recorder_{{720, 1280}};
};

}  // namespace

TEST_F(AttemptRecording, RecordsPointerKeysAndFrameTimesBesideTheSessionRecording) {
    input().StartRecording();
    input().SetAttemptRecorder(&recorder_);
    std::vector<Type> announced;
    recorder_.onAction = [&](const ScriptedAction& a) { announced.push_back(a.type); };
    Frames(1, 0.02f);
    PlayAShot();
    // A release from code moves the pointer to its place first.
    const std::vector<Type> shot = {Type::Press,   Type::Drag,    Type::Drag,
                                    Type::Release, Type::KeyDown, Type::KeyUp};
    EXPECT_EQ(Types(recorder_.script()), shot);
    EXPECT_EQ(FramesOf(recorder_.script()), (std::vector<int64_t>{2, 4, 6, 6, 7, 7}));
    EXPECT_EQ(announced, shot);
    ASSERT_EQ(recorder_.frameTimes().size(), 9u);
    EXPECT_EQ(recorder_.frameTimes()[0], 0.02f);
    EXPECT_EQ(recorder_.frameTimes()[8], 1.f / 60.f);
    EXPECT_EQ(Types(input().StopRecording()), shot) << "the session's own recorder sees it all";
    input().SetAttemptRecorder(nullptr);
}

TEST_F(AttemptRecording, TruncatingKeepsTheFramesBeforeAndGoesOnFromThere) {
    input().SetAttemptRecorder(&recorder_);
    PlayAShot();
    InputScript before = recorder_.ScriptBefore(5);
    EXPECT_EQ(Types(before), (std::vector<Type>{Type::Press, Type::Drag}));
    EXPECT_EQ(Types(recorder_.script()).size(), 6u) << "ScriptBefore leaves the recording be";

    recorder_.TruncateTo(5);
    EXPECT_EQ(Types(recorder_.script()), (std::vector<Type>{Type::Press, Type::Drag}));
    EXPECT_EQ(recorder_.frameTimes().size(), 5u);
    EXPECT_EQ(recorder_.frame(), 4);
    input().PointerDown({10, 10});
    Frames(1);
    ASSERT_EQ(recorder_.script().actions.size(), 3u);
    EXPECT_EQ(recorder_.script().actions.back().type, Type::Press);
    EXPECT_EQ(recorder_.script().actions.back().frame, 5) << "the next frame takes number 5";
    input().SetAttemptRecorder(nullptr);
}

TEST_F(AttemptRecording, CatchUpFramesTakeOnlyTheirScriptAndLeaveNoTrace) {
    input().StartRecording();
    input().SetAttemptRecorder(&recorder_);
    Frames(1);
    InputScript script;
    ScriptedAction press;
    press.type = Type::Press;
    press.frame = 1;
    press.position = math::Vec2{300, 400};
    script.actions.push_back(press);
    input().BeginCatchUp(script);
    input().PointerDown({5, 5});  // from the window meanwhile: dropped
    Frames(1);
    EXPECT_FALSE(Input::PointerHeld());
    Frames(1);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition().x, 300.f);
    input().EndCatchUp();
    EXPECT_TRUE(recorder_.script().actions.empty()) << "the attempt recorder was not fed";
    EXPECT_EQ(recorder_.frame(), 0) << "nor counted the frames";

    // A press that came in while catching up is dropped with the next frame; later ones count.
    input().PointerUp({300, 400});
    input().PointerDown({40, 40});
    Frames(1);
    EXPECT_FALSE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    input().PointerDown({40, 40});
    Frames(1);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Types(input().StopRecording()),
              (std::vector<Type>{Type::Drag, Type::Release, Type::Press}));
    input().SetAttemptRecorder(nullptr);
}
