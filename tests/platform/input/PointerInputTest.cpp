/*
 * Drives the input system with pointer, touch and key events and checks what a game sees in each
 * frame. A watcher component notes the primary pointer in its Update, so the edge tests judge the
 * values at the moment game code reads them; the other tests read the Input facade after the frame
 * has run. Events wait in a queue until the next frame begins, and several of them may fall into
 * one frame.
 */
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// What game code saw of the primary pointer in one Update.
struct Seen {
    bool held, pressed, released;
    bool operator==(const Seen&) const = default;
};

// Global because the watcher is created by the engine and has no link to the test. The fixture
// empties it first, so entry i belongs to the test's frame i, counted from 0.
std::vector<Seen> g_seen;

class PointerWatcher : public Component {
public:
    void Update() override {
        g_seen.push_back({Input::PointerHeld(), Input::PointerPressedThisFrame(),
                          Input::PointerReleasedThisFrame()});
    }
};

class PointerInput : public testing_support::EngineTest {
protected:
    PointerInput() {
        g_seen.clear();
        Screen::SetSize(720, 1280);
        GameObject::Create("watcher")->AddComponent<PointerWatcher>();
    }
    InputSystem& input() { return engine_->System<InputSystem>(); }
};

}  // namespace

TEST_F(PointerInput, EdgesAreSeenForExactlyOneFrameEvenWhenPressAndReleaseShareAFrame) {
    struct Step {
        const char* events;  // d = down, u = up, applied in order before the frame
        Seen expected;
    };
    // The rows run as one sequence and each starts from the state the row before left. The \"udu\"
    // row begins with the pointer up, so its first release does nothing and the rest is a tap;
    // \"dud\" also begins up and ends held, with both edges set.
    const Step steps[] = {
        {"", {false, false, false}},  {"d", {true, true, false}},  {"", {true, false, false}},
        {"d", {true, false, false}},  // a second press while held has no edge
        {"u", {false, false, true}},  {"", {false, false, false}}, {"u", {false, false, false}},
        {"du", {false, true, true}},  // a tap inside one frame: both edges, not held
        {"udu", {false, true, true}}, {"dud", {true, true, true}},
    };
    std::vector<Seen> expected;
    for (const Step& step : steps) {
        for (const char* c = step.events; *c; ++c) {
            if (*c == 'd') input().PointerDown({100, 200});
            if (*c == 'u') input().PointerUp();
        }
        Frames(1);
        expected.push_back(step.expected);
    }
    EXPECT_EQ(g_seen, expected);
}

TEST_F(PointerInput, EventsQueuedDuringAFrameCountFromTheNextOne) {
    Frames(1);
    struct Presser : Component {
        void Update() override {
            // Frame counts start at 1, so this is the frame noted in g_seen[1]; the press must
            // first show in g_seen[2].
            if (Time::frameCount() == 2)
                Engine::Current()->System<InputSystem>().PointerDown({5, 5});
        }
    };
    GameObject::Create("presser")->AddComponent<Presser>();
    Frames(2);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_FALSE(g_seen[1].pressed);
    EXPECT_TRUE(g_seen[2].pressed);
}

TEST_F(PointerInput, FirstFingerDrivesThePrimaryPointerAndTouchesCarryPhases) {
    input().PointerDown({10, 20}, 7);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The number 7 given by the platform isn't passed on: games see small ids, with the lowest
    // free one handed out.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), math::Vec3(10, 20, 0));

    input().PointerDown({300, 400}, 8);  // a second finger: a touch, not the pointer
    input().PointerMove({15, 25}, 7);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, math::Vec2(5, 5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::PointerPosition(), math::Vec3(15, 25, 0));

    input().PointerUp(7);
    Frames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    // A finger that was lifted stays in the list for this one frame, so its end can be seen.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    input().PointerDown({50, 60}, 9);  // takes the free finger id 0 and the pointer
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    // The position in the list isn't the finger id. Finger 8 has moved up to index 0 with id 1,
    // and the new finger stands at index 1 with the freed id 0. The pointer went to the new
    // finger, not to the one still down.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::GetTouch(99).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(PointerInput, WithMultiTouchOffOnlyTheFirstFingerIsSeen) {
    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    input().PointerDown({10, 10}, 1);
    input().PointerDown({20, 20}, 2);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    // Finger 2 was never taken up, so neither its move nor its release may touch the first finger:
    // that one stays stationary, held and at (10, 10).
    input().PointerMove({30, 30}, 2);
    input().PointerUp(2);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), math::Vec3(10, 10, 0));
}

TEST_F(PointerInput, ReleaseAllLetsGoOfEverythingHeld) {
    input().PointerDown({10, 10}, 1);
    input().KeyDown(Key::Space);
    Frames(1);
    InputEvent focusLost;
    focusLost.kind = InputEvent::Kind::ReleaseAll;
    input().Queue(focusLost);
    Frames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    // The touch counts as canceled rather than ended, while the pointer and the button still
    // report an ordinary release.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerInput, BeforeAnyEventEverythingReadsIdle) {
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}
