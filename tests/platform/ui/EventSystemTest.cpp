/*
 * Feeds pointer samples to the event system and checks which object receives which events, and in
 * what order. A UI button and a receiver hit from everywhere on the screen both record what they
 * get into one shared log, so its order shows the order of delivery. Most tests set a sample, run
 * one frame and compare the log. The last test needs no scene and compares raycast results
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"

using namespace engine;

namespace {

/// Writes down every event it gets, as "down@x,y" and the like.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IDragHandler,
                 public IBeginDragHandler,
                 public IEndDragHandler {
public:
    // Has to be set before the first event arrives, since Note uses it unchecked. It points at the
    // fixture's list, which several recorders share.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what, const PointerEventData& e) {
        // Positions are cut to whole numbers, giving entries such as "Button:down@150,150".
        log->push_back(name() + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)) +
                       "," + std::to_string(static_cast<int>(e.position.y)));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

/// Reports one hit on a fixed object wherever the pointer is, as a scene raycaster would.
class WholeScreen : public BaseRaycaster {
public:
    // The object reported as hit. The raycaster sits on an object of its own, so the two can be
    // told apart.
    Ref<GameObject> receiver;
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override {
        RaycastResult r;
        r.gameObject = receiver;
        r.module = this;
        r.distance = 10;
        // The number of hits already in the list, so that earlier hits keep the lower index when
        // all else is equal.
        r.index = static_cast<float>(results.size());
        r.screenPosition = e.position;
        results.push_back(r);
    }
};

class EventSystemTest : public testing_support::UiTest {
protected:
    // The base SetUp comes first because it provides the canvas used below. The pointer source
    // reads `sample_` anew at each call, so a test only has to change that field before running a
    // frame.
    void SetUp() override {
        UiTest::SetUp();
        EventSystem::SetPointerSource([this] { return sample_; });
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvasObject_->AddComponent<GraphicRaycaster>();
        GameObject* receiver = GameObject::Create("Receiver");
        receiver->AddComponent<Recorder>()->log = &log;
        GameObject::Create("Raycaster")->AddComponent<WholeScreen>()->receiver = receiver;
        // Anchored and pivoted at the bottom left, the button covers x 100 to 300 and y 100 to
        // 200. A tap at (150, 150) hits it, and one at (600, 600) reaches only the receiver.
        RectTransform* button = Child(canvasObject_->transform(), "Button", {0, 0}, {0, 0}, {0, 0},
                                      {100, 100}, {200, 100});
        button_ = button->gameObject()->AddComponent<Image>();
        button->gameObject()->AddComponent<Recorder>()->log = &log;
    }
    void TearDown() override { UiTest::TearDown(); }
    // One frame with the pointer at `p`: pressed, held or released as the flags say.
    void Step(Vec2 p, bool held, bool pressed = false, bool released = false) {
        // `held` describes the whole time the pointer is down, while `pressed` and `released` are
        // true only in the frame where that happens.
        sample_ = {true, held, pressed, released, p};
        Frames(1);
    }
    // Takes two frames, because the press and the release are separate samples.
    void Tap(Vec2 p) {
        Step(p, true, true);
        Step(p, false, false, true);
    }

    PointerSample sample_;
    Image* button_ = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, UserInterfaceGraphicsRankAboveTheWholeScreenReceiver) {
    Tap({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"Button:down@150,150", "Button:up@150,150",
                                             "Button:click@150,150"}));
    log.clear();
    Tap({600, 600});
    EXPECT_EQ(log, (std::vector<std::string>{"Receiver:down@600,600", "Receiver:up@600,600",
                                             "Receiver:click@600,600"}));
}

// Full transparency does not take a graphic out of the raycast; only clearing raycastTarget does,
// and then the hit behind it wins.
TEST_F(EventSystemTest, InvisibleGraphicsStillCatchPointersButNonTargetsLetThemThrough) {
    button_->color.a = 0;
    Tap({150, 150});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Button:down@150,150");
    log.clear();
    button_->raycastTarget = false;
    Tap({150, 150});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Receiver:down@150,150");
}

// A drag on the pressed object itself still ends in a click there.
TEST_F(EventSystemTest, DragsStartPastTheThresholdAndEndWithTheRelease) {
    Step({500, 500}, true, true);
    // The pointer is about 5.8 pixels from the press here and 20 in the next step. That step sends
    // both the begin and the first drag event, at the same position.
    Step({505, 503}, true);  // under 10 pixels: no drag yet
    Step({520, 500}, true);
    Step({540, 480}, true);
    Step({540, 480}, true);  // no movement: no drag event
    // The release sends up, then click, then the end of the drag, so a click handler runs while
    // the drag has not yet been ended.
    Step({540, 480}, false, false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"Receiver:down@500,500", "Receiver:begin@520,500",
                                             "Receiver:drag@520,500", "Receiver:drag@540,480",
                                             "Receiver:up@540,480", "Receiver:click@540,480",
                                             "Receiver:end@540,480"}));
}

TEST_F(EventSystemTest, ParentsTakeTheEventsOfChildrenWithoutHandlers) {
    // The icon covers 40 by 40 pixels around the button's centre at (200, 150), so the tap hits
    // the icon first. It has no recorder, and the event goes up to the button.
    RectTransform* icon =
        Child(button_->transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40});
    icon->gameObject()->AddComponent<Image>();
    Tap({200, 150});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Button:down@200,150");
}

TEST_F(EventSystemTest, ReleasingOverAnotherObjectSendsUpToThePressedOneWithoutAClick) {
    Step({150, 150}, true, true);
    Step({152, 150}, true);
    // The pointer jumps far past the drag threshold in the same frame as the release. No drag
    // begins, the receiver under the pointer hears nothing, and the button gets the up event with
    // the new position.
    sample_ = {true, false, false, true, {800, 800}};
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Button:down@150,150", "Button:up@800,800"}));
}

// With no source set, the event system reads the engine's primary pointer.
TEST_F(EventSystemTest, ReadsThePointerFromInputByDefault) {
    // Takes away the source that SetUp installed, which would otherwise hide the input system's
    // pointer.
    EventSystem::SetPointerSource(nullptr);
    auto& input = engine_->System<InputSystem>();
    input.PointerDown({150, 150});
    Frames(1);
    // Five pixels stay under the drag threshold, so the release still gives a plain click. Each
    // change gets a frame of its own to be seen in.
    input.PointerMove({155, 150});
    Frames(1);
    input.PointerUp({155, 150});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Button:down@150,150", "Button:up@155,150",
                                             "Button:click@155,150"}));
}

TEST(EventRankingTest, RanksByPriorityThenOrderThenDepthThenDistanceThenIndex) {
    struct Module : BaseRaycaster {
        // The scene module keeps this lowest value and the UI module is raised to 0, so the first
        // case is decided by priority alone.
        int priority = INT_MIN;
        void Raycast(const PointerEventData&, std::vector<RaycastResult>&) override {}
        int sortOrderPriority() const override { return priority; }
    };
    Module ui, scene;
    ui.priority = 0;
    auto hit = [](BaseRaycaster* m, int order, int depth, float distance, float index) {
        RaycastResult r;
        r.module = m;
        r.sortingOrder = order;
        r.depth = depth;
        r.distance = distance;
        r.index = index;
        return r;
    };
    struct Case {
        RaycastResult first, second;
    };
    // In the first four cases the winner has the worse index, and in the first two the worse depth
    // as well, so a rule applied too early would turn the result round.
    const Case cases[] = {
        {hit(&ui, 0, 0, 100, 5), hit(&scene, 5, 9, 0, 0)},   // a canvas outranks the scene
        {hit(&ui, 2, 0, 0, 1), hit(&ui, 1, 9, 0, 0)},        // sorting order before depth
        {hit(&ui, 0, 3, 0, 1), hit(&ui, 0, 2, 0, 0)},        // the graphic on top
        {hit(&scene, 0, 0, 1, 1), hit(&scene, 0, 0, 2, 0)},  // the nearer one
        {hit(&scene, 0, 0, 1, 0), hit(&scene, 0, 0, 1, 1)},  // the earlier one
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(EventSystem::Ranks(c.first, c.second));
        // The reverse must be false too: an ordering that held both ways could not be used for
        // sorting.
        EXPECT_FALSE(EventSystem::Ranks(c.second, c.first));
    }
}

}  // namespace
