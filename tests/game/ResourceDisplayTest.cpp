/*
 * Plays the shipped resource counter frame by frame and checks the number it shows, the icons it
 * launches and how long both take. A test sets a starting number, starts an increase routine on a
 * separate component, then steps frames of a sixtieth of a second until the routine and the
 * count-up are over. These two end independently, so waits that need the final number watch the
 * count-up as well as the routine handle. Icons are observed through the display's pool, where
 * finished ones stay inactive for the next increase.
 */
#include "game/ResourceDisplay.h"

#include <cmath>

#include "BuildPaths.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/ui/UiFixture.h"

using namespace engine;
using NewGame::ResourceDisplay;

namespace {

constexpr float kFrame = 1.f / 60;
const math::ColorRGBA kShortage = {1.f, 107 / 255.f, 90 / 255.f, 1};

/// Starts routines for others, as a caller of an increase would.
class Caller : public Component {};

/// The shipped counter on a 1080 x 1920 canvas, with a main camera to find the icons' start.
class Counter : public testing_support::UiTest {
protected:
    // The resource root has to be set before the template is loaded by its relative path. The
    // camera must exist before an increase starts, since an icon's start is a world position
    // turned into a screen point.
    void SetUp() override {
        UiTest::SetUp();
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->SetPosition({0, 0, -10});
        cameraObject->AddComponent<Camera>();
        auto counter = Resources::Load<ObjectTemplate>("templates/ResourceCounter.json");
        ASSERT_NE(counter, nullptr);
        display_ =
            Instantiate(*counter, canvasObject_->transform())->GetComponent<ResourceDisplay>();
        caller_ = GameObject::Create("Caller")->AddComponent<Caller>();
        Frames(1);
        display_->Initialize(5);
        text_ = display_->GetComponentInChildren<Text>();
        icons_ = display_->transform()->Find("Icon")->gameObject()->GetComponent<RectTransform>();
    }

    // `to` is the number to reach, not the amount to add: from 10, a call with 20 launches ten
    // icons.
    RoutineHandle StartIncrease(int to, Vec3 from = {0, 0, 0}) {
        return caller_->StartRoutine(display_->PlayIncreaseAnimation(to, from));
    }
    /// Icons made or taken from the pool since the last call.
    int LaunchesThisFrame() {
        // Compares the pool with the flags of the previous call, so it has to run after every
        // frame: an icon that lands and leaves again between two calls would be missed. With flags
        // {true, false} and a pool now {inactive, active} it returns 1.
        const auto& pool = display_->IconPool();
        int n = 0;
        // Resizing keeps the old flags and gives new slots false, so an icon made since the last
        // call counts as a launch.
        wasActive_.resize(pool.size(), false);
        for (size_t i = 0; i < pool.size(); ++i) {
            bool active = pool[i] && pool[i]->activeSelf();
            n += active && !wasActive_[i];
            wasActive_[i] = active;
        }
        return n;
    }
    int ActiveIcons() const {
        int n = 0;
        for (const auto& icon : display_->IconPool()) n += icon && icon->activeSelf();
        return n;
    }
    /// Frames until `done` holds (at most `limit`); their count.
    template <class Done>
    int FramesUntil(Done done, int limit = 600) {
        // The condition is tested before the first frame, so the result is 0 when it already
        // holds. Reaching the limit is no failure here; callers check the state afterwards. 600
        // frames are 10 s.
        int n = 0;
        while (!done() && n < limit) {
            Frames(1, kFrame);
            ++n;
        }
        return n;
    }

    ResourceDisplay* display_ = nullptr;
    Caller* caller_ = nullptr;
    Text* text_ = nullptr;
    RectTransform* icons_ = nullptr;
    // Flags by pool index, as LaunchesThisFrame last saw them.
    std::vector<bool> wasActive_;
};

struct IncreaseCase {
    int n;
    float countUp;        // D
    float flight;         // F
    // Ten launches over 1 s are 0.1 s or 6 frames apart, so the last comes 9 * 6 = 54 frames after
    // the first.
    int lastLaunchFrame;  // launches are D / n apart, one a frame at most
};

class Increase : public Counter, public testing::WithParamInterface<IncreaseCase> {};

// An increase of 100 launches one icon a frame, 100 frames, though D is one second: the count
// still ends D after its delay F.
INSTANTIATE_TEST_SUITE_P(Sizes, Increase,
                         testing::Values(IncreaseCase{1, 0.55f, 0.67f, 1},
                                         IncreaseCase{10, 1.f, 0.4f, 54},
                                         IncreaseCase{100, 1.f, 0.4f, 100}),
                         [](const auto& test) { return "Of" + std::to_string(test.param.n); });

TEST_P(Increase, LaunchesOneIconAFrameAtMostAndCountsUpDAfterF) {
    const IncreaseCase& c = GetParam();
    display_->UpdateNumber(0);
    double start = Time::timeAsDouble();
    RoutineHandle routine = StartIncrease(c.n);
    // The target is set as soon as the routine starts, before any frame has passed, while the
    // number itself follows later.
    EXPECT_EQ(display_->TargetNumber(), c.n);
    EXPECT_TRUE(display_->IconPool().empty()) << "the first icon leaves on the first frame";
    int launches = 0, lastLaunchFrame = 0, frames = 0, routineFrames = 0;
    double countEnd = -1;
    // The routine ends with the last icon's flight; the count-up may run on after it.
    while ((routine.IsRunning() || display_->IsCountingUp()) && frames < 600) {
        Frames(1, kFrame);
        ++frames;
        int now = LaunchesThisFrame();
        ASSERT_LE(now, 1) << "frame " << frames;
        if (frames == 1) {
            EXPECT_EQ(now, 1);
        }
        if (now) lastLaunchFrame = frames;
        // A routine still running after this frame ends on the next one at the earliest. A launch
        // on frame 54 with a flight of 0.4 s, 24 frames, gives about 78.
        if (routine.IsRunning()) routineFrames = frames + 1;
        launches += now;
        if (countEnd < 0 && display_->Number() == c.n) countEnd = Time::timeAsDouble() - start;
        ASSERT_LE(display_->Number(), c.n);
    }
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(launches, c.n);
    EXPECT_NEAR(lastLaunchFrame, c.lastLaunchFrame, 1);
    // The routine ends the last icon's flight F after its launch.
    EXPECT_NEAR((routineFrames - lastLaunchFrame) * kFrame, c.flight, 2 * kFrame);
    // The count runs from F to F + D, ending on the first 0.06 s step at or after its end.
    EXPECT_GE(countEnd, c.flight + c.countUp - 1e-3);
    // For ten icons the count must end between 1.399 s and about 1.493 s.
    EXPECT_LE(countEnd, c.flight + c.countUp + 0.06 + 2 * kFrame);
    EXPECT_EQ(display_->Number(), c.n);
    EXPECT_EQ(text_->text, std::to_string(c.n));
}

TEST_P(Increase, IconsLandOnTheBottomMiddleAndASecondIncreaseMakesNoObject) {
    const IncreaseCase& c = GetParam();
    display_->UpdateNumber(0);
    RoutineHandle first = StartIncrease(c.n, {3, 2, 0});
    FramesUntil([&] { return !first.IsRunning() && !display_->IsCountingUp(); });
    // The last icons may still be active when the routine and the count-up are over, so they get
    // up to a second more.
    FramesUntil([&] { return ActiveIcons() == 0; }, 60);
    ASSERT_EQ(display_->Number(), c.n);
    size_t made = display_->IconPool().size();
    auto corners = icons_->GetWorldCorners();
    Vec3 bottomMiddle = (corners[0] + corners[3]) * 0.5f;
    for (const auto& icon : display_->IconPool()) {
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->activeSelf());
        EXPECT_LT(Vec3::Distance(icon->transform()->position(), bottomMiddle), 0.5f);
    }
    // Going from n to 2n needs n icons again, exactly what the pool already holds.
    RoutineHandle second = StartIncrease(2 * c.n, {3, 2, 0});
    FramesUntil([&] { return !second.IsRunning() && !display_->IsCountingUp(); });
    EXPECT_EQ(display_->IconPool().size(), made);
    EXPECT_EQ(display_->Number(), 2 * c.n);
}

TEST_F(Counter, AnIconLeavesFromTheScreenPointOfTheWorldPosition) {
    display_->UpdateNumber(0);
    Vec3 from{2, 1, 0};
    StartIncrease(1, from);
    Frames(1, kFrame);
    ASSERT_EQ(display_->IconPool().size(), 1u);
    Vec3 screen = Camera::Main()->WorldToScreenPoint(from);
    Vec3 icon = display_->IconPool()[0]->transform()->position();
    // The first frame of a quadratic ease-in has barely moved it.
    EXPECT_LT(Vec2::Distance({icon.x, icon.y}, {screen.x, screen.y}), 2.f);
}

TEST_F(Counter, NoIncreaseLaunchesNothingAndADropLandsAfterTheDelay) {
    display_->UpdateNumber(7);
    RoutineHandle same = StartIncrease(7);
    int frames = FramesUntil([&] { return !same.IsRunning(); });
    // Even with nothing to launch the routine lasts 0.7 s, 42 frames.
    EXPECT_NEAR(frames * kFrame, 0.7f, 2 * kFrame);
    EXPECT_TRUE(display_->IconPool().empty());
    EXPECT_EQ(display_->Number(), 7);

    RoutineHandle drop = StartIncrease(3);
    Frames(40, kFrame);  // 0.67 s
    EXPECT_EQ(display_->Number(), 7);
    // 44 frames are 0.73 s, just past the delay; the number goes from 7 to 3 without a count-down.
    Frames(4, kFrame);
    EXPECT_EQ(display_->Number(), 3);
    EXPECT_TRUE(display_->IconPool().empty());
    FramesUntil([&] { return !drop.IsRunning(); });
}

TEST_F(Counter, ANewIncreaseReplacesTheRunningCountUp) {
    display_->UpdateNumber(0);
    StartIncrease(10);
    // 45 frames are 0.75 s: the 0.4 s delay and about a third of the one second count-up.
    Frames(45, kFrame);  // into the first count-up
    int midway = display_->Number();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 10);
    StartIncrease(20);
    // 20 frames are 0.33 s. Had the first count-up gone on, the number would have moved by now.
    Frames(20, kFrame);  // the new delay: the number holds
    EXPECT_EQ(display_->Number(), midway);
    FramesUntil([&] { return !display_->IsCountingUp(); });
    EXPECT_EQ(display_->Number(), 20);
}

TEST_F(Counter, CountsUpExactlyToATargetAboveTheFloatsWholeNumbers) {
    // 2^24 + 1 has no float: a float step would stop at 2^24 for ever.
    display_->UpdateNumber(1 << 24);
    StartIncrease((1 << 24) + 1);
    // An increase of one takes about 1.2 s, so 240 frames are ample; a count that never ended
    // would stop here and fail the checks below.
    FramesUntil([&] { return !display_->IsCountingUp(); }, 240);
    EXPECT_EQ(display_->Number(), (1 << 24) + 1);
    EXPECT_FALSE(display_->IsCountingUp());
}

TEST_F(Counter, FiveAndBelowShowInTheShortageColour) {
    math::ColorRGBA normal = text_->GetColor();
    struct Case {
        int number;
        bool shortage;
    };
    // The order matters: 6 comes after 5, so it also shows that the normal colour returns.
    for (Case c :
         {Case{-3, true}, Case{0, true}, Case{5, true}, Case{6, false}, Case{100, false}}) {
        display_->UpdateNumber(c.number);
        EXPECT_EQ(text_->text, std::to_string(c.number));
        EXPECT_EQ(text_->GetColor(), c.shortage ? kShortage : normal) << c.number;
    }
}

TEST_F(Counter, TheScalePunchSwingsAndEndsExactlyOnTheNormalScale) {
    Vec3 normal = text_->transform()->localScale();
    display_->UpdateNumberWithScaleAnimation(9);
    EXPECT_EQ(display_->Number(), 9);
    EXPECT_EQ(display_->TargetNumber(), 9);
    Frames(5, kFrame);
    EXPECT_NE(text_->transform()->localScale(), normal);
    // After 25 frames, 0.42 s, the scale is compared for equality, so ending merely close to
    // normal would fail.
    Frames(20, kFrame);
    EXPECT_EQ(text_->transform()->localScale(), normal);
}

TEST_F(Counter, ADisplayWithoutItsPartsWarnsOnceNamingThemAndRunsOn) {
    GameObject* bare = GameObject::Create("BareCounter");
    auto* empty = bare->AddComponent<ResourceDisplay>();
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning,
                         "ResourceDisplay \"BareCounter\": no text, iconTransform, iconTemplate"),
              1)
        << log_.Dump();
    // With no text or icons to work on, the number must still go from 4 to 6 and the routine must
    // end.
    empty->Initialize(2);
    empty->UpdateNumberWithScaleAnimation(4);
    RoutineHandle r = caller_->StartRoutine(empty->PlayIncreaseAnimation(6, {0, 0, 0}));
    FramesUntil([&] { return !r.IsRunning() && !empty->IsCountingUp(); });
    EXPECT_EQ(empty->Number(), 6);
}

}  // namespace
