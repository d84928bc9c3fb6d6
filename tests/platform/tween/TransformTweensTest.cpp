/*
 * Runs the transform tweens inside a real engine and checks where they take an object, when in the
 * frame they act, and how they end. Tests start tweens on a shared target or on objects of their
 * own, step frames and compare the pose, with separate checks for destroyed targets, stopped time
 * and values that are not numbers. Shakes and punches are sampled frame by frame, because their
 * end pose equals their start and would show nothing. The last tests count heap allocations after
 * a warm-up, so that tweens in play stay free of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/NearVectors.h"

using namespace engine;
using math::Ease;
using math::Quat;
using math::Vec3;
using testing_support::ExpectNear;
using tween::LoopType;
using tween::Tween;

namespace {

// Writes down where its object stands at each point of the frame.
class Watcher : public Component {
public:
    std::vector<std::string> seen;
    // The routine runs without end and notes the position once a frame, after its first wait.
    void Start() override { StartRoutine(Watch()); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    Routine Watch() {
        for (;;) {
            co_await NextFrame{};
            Note("routine");
        }
    }
    void Note(const char* when) {
        seen.push_back(std::string(when) + " " + std::to_string(transform()->position().x));
    }
};

class TransformTweens : public testing_support::EngineTest {
protected:
    // Members are set up in order of declaration after the base class, so the object must come
    // before the reference taken from it.
    GameObject* object = GameObject::Create("target");
    Transform& t = *object->transform();
};

}  // namespace

TEST_F(TransformTweens, RunOncePerFrameAfterRoutinesAndBeforeLateUpdate) {
    auto* watcher = object->AddComponent<Watcher>();
    // Lets Start run and the routine reach its first wait; what was noted on the way is then
    // cleared.
    Frames(1, 0.25f);
    watcher->seen.clear();
    // One second at linear ease, so a frame of 0.25 s moves x to 0.25. Update and the routine
    // still see 0 and LateUpdate sees the new place.
    tween::MoveX(t, 1, 1).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_EQ(watcher->seen,
              (std::vector<std::string>{"update 0.000000", "routine 0.000000", "late 0.250000"}));
}

TEST_F(TransformTweens, PositionsAxesAndScaleReachTheirEnds) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* child = GameObject::Create("child", parent->transform());
    Transform& c = *child->transform();
    tween::Move(t, {1, 2, 3}, 0.5f);
    tween::LocalMove(c, {1, 0, 0}, 0.5f);
    tween::Scale(*parent->transform(), 2, 0.5f);
    Frames(3, 0.25f);
    ExpectNear(t.position(), {1, 2, 3});
    ExpectNear(c.localPosition(), {1, 0, 0});
    // The parent stands at 10 and has grown to scale 2, so a local x of 1 lies at 10 + 2 * 1 = 12.
    ExpectNear(c.position(), {12, 0, 0});  // scaled by the parent
    ExpectNear(parent->transform()->localScale(), {2, 2, 2});

    tween::MoveY(t, -1, 0.5f);
    tween::LocalMoveZ(c, 5, 0.5f).SetRelative();
    Frames(3, 0.25f);
    ExpectNear(t.position(), {1, -1, 3});
    ExpectNear(c.localPosition(), {1, 0, 5});
}

TEST_F(TransformTweens, AxisTweensMoveOneAxisInTheirOwnSpace) {
    using AxisTween = Tween (*)(Transform&, float, float, bool);
    // One row per axis function; local tells in which space the end value counts and the result is
    // read.
    struct Case {
        const char* name;
        AxisTween start;
        int axis;
        bool local;
    };
    const Case cases[] = {
        {"MoveX", &tween::MoveX, 0, false},          {"MoveY", &tween::MoveY, 1, false},
        {"MoveZ", &tween::MoveZ, 2, false},          {"LocalMoveX", &tween::LocalMoveX, 0, true},
        {"LocalMoveY", &tween::LocalMoveY, 1, true}, {"LocalMoveZ", &tween::LocalMoveZ, 2, true},
    };
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 20, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child for each case, so no case starts from where another ended.
        Transform& moved = *GameObject::Create("moved", parent->transform())->transform();
        moved.SetLocalPosition({1, 2, 3});
        auto where = [&] { return c.local ? moved.localPosition() : moved.position(); };
        Vec3 expected = where();
        (c.axis == 0 ? expected.x : c.axis == 1 ? expected.y : expected.z) = -4;
        // A function pointer carries no default arguments, so the last one has to be spelled out.
        c.start(moved, -4, 0.5f, false);
        Frames(3, 0.25f);
        ExpectNear(where(), expected);
    }
}

TEST_F(TransformTweens, LocalRotationsTurnUnderARotatedParent) {
    GameObject* parent = GameObject::Create("parent");
    const Quat parentRotation = Quat::Euler(0, 90, 0);
    parent->transform()->SetRotation(parentRotation);
    Transform& c = *GameObject::Create("child", parent->transform())->transform();
    tween::LocalRotate(c, Vec3{0, 0, 45}, 0.5f);
    Frames(3, 0.25f);
    EXPECT_NEAR(Quat::Angle(c.localRotation(), Quat::Euler(0, 0, 45)), 0, 0.01f);
    // The world rotation is the parent's times the local one; a tween that wrote world angles
    // would fail here.
    EXPECT_NEAR(Quat::Angle(c.rotation(), parentRotation * Quat::Euler(0, 0, 45)), 0, 0.01f);

    // Through the angles, 45 to 405 passes 225 halfway: a whole local turn.
    tween::LocalRotate(c, Vec3{0, 0, 405}, 1, tween::RotateMode::ThroughAngles)
        .SetEase(Ease::Linear);
    Frames(2, 0.25f);
    EXPECT_NEAR(Quat::Angle(c.localRotation(), Quat::Euler(0, 0, 225)), 0, 0.01f);
}

TEST_F(TransformTweens, RotationBeyond360TurnsAWholeTurnPerLoop) {
    t.SetRotation(Quat::Identity());
    tween::Rotate(t, Vec3{0, 0, 360}, 1, tween::RotateMode::ThroughAngles)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    Frames(2, 0.25f);
    EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 0, 180)), 0, 0.01f);
    // 1.25 s in all is a quarter of the second loop, hence 90 degrees.
    Frames(3, 0.25f);
    EXPECT_NEAR(Quat::Angle(t.rotation(), Quat::Euler(0, 0, 90)), 0, 0.01f);  // next loop

    // The fast mode takes the short way to the same end: nowhere.
    GameObject* other = GameObject::Create("other");
    tween::Rotate(*other->transform(), Vec3{0, 0, 360}, 1).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    EXPECT_NEAR(Quat::Angle(other->transform()->rotation(), Quat::Identity()), 0, 0.01f);
}

TEST_F(TransformTweens, ADestroyedTargetEndsItsTweensQuietly) {
    int callbacks = 0;
    tween::Move(t, {5, 0, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    // The target dies while the sequence is still in its opening interval, before the item that
    // uses it has begun.
    tween::Sequence s = tween::NewSequence().AppendInterval(0.5f).Append(tween::Scale(t, 3, 1));
    s.OnKill([&] { ++callbacks; });
    Frames(1, 0.25f);
    Object::Destroy(object);
    // Two more seconds, longer than both the move of 1 s and the sequence of 1.5 s, so a callback
    // still to come would have run.
    Frames(8, 0.25f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(s.IsActive());
    // Nothing may linger in the manager once the target is gone.
    EXPECT_EQ(engine_->System<tween::TweenSystem>().Manager().Count(), 0u);
}

TEST_F(TransformTweens, UnscaledTweensKeepMovingWhenTimeStops) {
    GameObject* other = GameObject::Create("other");
    tween::MoveX(t, 1, 1).SetEase(Ease::Linear);
    tween::MoveX(*other->transform(), 1, 1).SetEase(Ease::Linear).SetUnscaledTime();
    Time::SetTimeScale(0);
    Frames(2, 0.25f);
    // The scale is static state, so it is put back before the checks.
    Time::SetTimeScale(1);
    EXPECT_EQ(t.position().x, 0);
    EXPECT_FLOAT_EQ(other->transform()->position().x, 0.5f);
}

TEST_F(TransformTweens, KillTweensOfEndsOnlyThatTargetsTweens) {
    GameObject* other = GameObject::Create("other");
    tween::MoveX(t, 1, 1);
    tween::Scale(t, 2, 1);
    Tween kept = tween::MoveX(*other->transform(), 1, 1);
    // Returns how many tweens it ended. With true they jump to their ends first, which is why x is
    // 1 although no frame has run.
    EXPECT_EQ(tween::KillTweensOf(&t, true), 2);
    EXPECT_EQ(t.position().x, 1);
    EXPECT_TRUE(kept.IsActive());
}

TEST_F(TransformTweens, NotANumberNeverReachesTheTransform) {
    t.SetPosition({1, 1, 1});
    // The bad number sits in a different place each time: the end position, the strength and the
    // last punch setting. Each tween is given up with one warning.
    tween::Move(t, {NAN, 0, 0}, 1);
    tween::ShakePosition(t, 1, Vec3{NAN, 1, 1});
    tween::PunchScale(t, {1, 1, 1}, 1, 10, NAN);
    Frames(5, 0.25f);
    ExpectNear(t.position(), {1, 1, 1});
    ExpectNear(t.localScale(), {1, 1, 1});
    EXPECT_EQ(log_.Count(LogLevel::Warning, "not a number"), 3);
}

TEST_F(TransformTweens, ShakesStayWithinTheirStrengthAndEndWhereTheyStarted) {
    struct Case {
        Vec3 strength;
        bool fadeOut;
    };
    // The second case has no strength along z, so there the bound leaves room for rounding alone.
    const Case cases[] = {{{0.5f, 0.5f, 0.5f}, true}, {{0.2f, 0.4f, 0}, false}};
    for (const Case& c : cases) {
        const Vec3 start{3, -2, 1};
        t.SetLocalPosition(start);
        tween::ShakePosition(t, 0.5f, c.strength, 40, 90, false, c.fadeOut);
        bool moved = false;
        // The shake lasts 30 frames of 1/60 s. These 29 stay inside it, and the two after the loop
        // carry it past its end.
        for (int i = 0; i < 29; ++i) {
            Frames(1);
            const Vec3 offset = t.localPosition() - start;
            EXPECT_LE(std::abs(offset.x), c.strength.x + 1e-5f);
            EXPECT_LE(std::abs(offset.y), c.strength.y + 1e-5f);
            EXPECT_LE(std::abs(offset.z), c.strength.z + 1e-5f);
            // A squared length above 1e-4 means an offset of more than 0.01. The flag stays set,
            // since one such frame is enough.
            moved = moved || offset.SqrLength() > 1e-4f;
        }
        EXPECT_TRUE(moved);
        Frames(2);
        // Compared exactly: the end must restore the start itself, not come close to it.
        EXPECT_EQ(t.localPosition(), start);
    }
}

TEST_F(TransformTweens, ARepeatingShakeComesBackToItsStartEveryLoop) {
    const Quat start = Quat::Euler(0, 30, 0);
    t.SetLocalRotation(start);
    tween::ShakeRotation(t, 0.5f, 50, 30, 90, false).SetLoops(-1);
    Frames(15);
    // Halfway through the loop the object must be turned away, or the check at the loop's end
    // would prove nothing.
    EXPECT_GT(Quat::Angle(t.localRotation(), start), 0.01f);
    Frames(15);  // 30 frames of 1/60 s: exactly at the end of a loop
    EXPECT_NEAR(Quat::Angle(t.localRotation(), start), 0, 0.05f);
}

TEST_F(TransformTweens, PunchesSwingOutAndBackToWhereTheyStarted) {
    const Vec3 normal{1, 1, 1};
    t.SetLocalScale(normal);
    // One swing out and back.
    tween::PunchScale(t, {0.8f, 0.8f, 0}, 0.3f, 1, 1);
    float largest = 0;
    // 0.3 s is 18 frames; the extra frame after the loop takes the punch past its end.
    for (int i = 0; i < 18; ++i) {
        Frames(1);
        largest = std::max(largest, t.localScale().x - normal.x);
        EXPECT_GE(t.localScale().x, normal.x - 1e-5f);
        // The punch has no strength along z, so that axis must not change at all.
        EXPECT_EQ(t.localScale().z, 1);
    }
    // Frames sample the swing and may miss its very peak, hence the wide tolerance.
    EXPECT_NEAR(largest, 0.8f, 0.05f);
    Frames(1);
    EXPECT_EQ(t.localScale(), normal);

    // Without elasticity the swings never pass the start.
    tween::PunchPosition(t, {0, 2, 0}, 1, 10, 0);
    // 60 frames for the one second and one more to pass the end.
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        EXPECT_GE(t.localPosition().y, -1e-5f);
    }
    EXPECT_EQ(t.localPosition(), Vec3::Zero());

    // A rotation punch turns about the object's own axes: its forward stays put under a z punch.
    const Quat start = Quat::Euler(0, 30, 0);
    t.SetLocalRotation(start);
    tween::PunchRotation(t, {0, 0, 40}, 0.3f, 1, 1);
    float widest = 0;
    for (int i = 0; i < 18; ++i) {
        Frames(1);
        // Undoing the start on the left leaves the turn in the object's own axes. With the factors
        // swapped it would be in the parent's axes, and forward would not stay put.
        const Quat turn = Quat::Inverse(start) * t.localRotation();
        ExpectNear(turn * Vec3::Forward(), Vec3::Forward());
        widest = std::max(widest, Quat::Angle(t.localRotation(), start));
    }
    EXPECT_NEAR(widest, 40, 2);
    Frames(1);
    EXPECT_NEAR(Quat::Angle(t.localRotation(), start), 0, 0.01f);
}

TEST(ShakeOffsets, SeededShakesRepeatExactly) {
    // This test has no fixture, so it makes its own engine before using Random.
    engine::Engine engine;
    Random::InitState(7);
    const auto first = tween::ShakeOffsets(1, {1, 1, 0}, 10, 90, true);
    Random::InitState(7);
    const auto second = tween::ShakeOffsets(1, {1, 1, 0}, 10, 90, true);
    EXPECT_EQ(first, second);
    // One second at ten a second gives ten steps and so eleven points.
    EXPECT_EQ(first.size(), 11u);  // ten a second, zero at both ends
    EXPECT_EQ(first.front(), Vec3::Zero());
    EXPECT_EQ(first.back(), Vec3::Zero());
    for (const Vec3& p : first) EXPECT_EQ(p.z, 0);
    // Compares the points next to the two ends, since the ends themselves are zero.
    EXPECT_GT(first[1].Length(), first[9].Length());  // fading
}

TEST_F(TransformTweens, TweensMadeInPlayReuseTheMemoryOfThoseThatEnded) {
    // What game code makes on every hit: a shake (a large driver and its points), a move on
    // one axis (a driver too large for its record) whose callback holds two references, and a
    // sequence with a callback. Made every frame and lasting a few, they reach a steady count.
    GameObject* other = GameObject::Create("other");
    Ref<Transform> first(&t), second(other->transform());
    int completions = 0;
    auto hit = [&] {
        tween::ShakeRotation(t, 0.1f, Vec3{0, 0, 20}, 30, 90, false);
        tween::MoveY(t, 1, 0.1f).OnComplete([first, second, &completions] {
            // Adds 1 when both references still point to living objects, so the count also shows
            // that the captures survived.
            completions += first && second;
        });
        tween::NewSequence()
            .Append(tween::Scale(t, 2, 0.05f))
            .AppendCallback([first, second] { (void)first, (void)second; })
            .Append(tween::Scale(t, 1, 0.05f));
    };
    // Warm-up: 30 frames are 0.5 s, while a hit lasts 0.1 s, so early tweens have ended and their
    // memory is there for reuse before counting begins.
    for (int i = 0; i < 30; ++i) {
        hit();
        Frames(1);
    }
    testing_support::AllocationScope scope;
    for (int i = 0; i < 120; ++i) {
        hit();
        Frames(1);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Of 150 hits, those from the last 0.1 s are still running; the bound shows that tweens really
    // ended and were replaced while counting.
    EXPECT_GT(completions, 100);
}

TEST_F(TransformTweens, RunningTweensAllocateNothingPerFrame) {
    float value = 0;
    tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 0.5f)
        .SetEase(Ease::InOutCubic)
        .SetLoops(-1, LoopType::Yoyo);
    tween::Rotate(t, Vec3{0, 0, 360}, 1, tween::RotateMode::ThroughAngles).SetLoops(-1);
    tween::ShakePosition(t, 0.5f, 0.2f, 40, 90, false, false).SetLoops(-1);
    tween::NewSequence()
        .Append(tween::Scale(t, 2, 0.25f))
        .AppendCallback([] {})
        .Append(tween::Scale(t, 1, 0.25f))
        .SetLoops(-1);
    Frames(40);  // warm-up: every tween has started and looped
    testing_support::AllocationScope scope;
    // Two seconds, so the longest loop of 1 s also wraps around while allocations are counted.
    Frames(120);
    EXPECT_EQ(scope.Count(), 0u);
}
