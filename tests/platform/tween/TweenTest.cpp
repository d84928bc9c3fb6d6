/*
 * Drives tweens through a hand-stepped manager and checks the values they write, when their
 * callbacks run and when their handles go dead. Each tween reads its start through a getter and
 * writes through a setter, both bound to a fixture field or a local, so a test moves time with
 * Frames and then looks at the variable. Frames of 0.25 s are common because sums of them are
 * exact in floating point. The later tests repeat this for vectors, colours and rotations, and one
 * makes a tween with no engine at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

#include "platform/tween/TweenFixture.h"
#include "platform/tween/ValueTween.h"

using engine::LogLevel;
using engine::tween::LoopType;
using engine::tween::Tween;
using math::Ease;
using math::Quat;
using math::Vec3;
namespace tween = engine::tween;

namespace {

// The tweens made here all share `value`, so a tween left running from an earlier step of a test
// still writes to it.
class FloatTween : public tween_test::TweenTest {
protected:
    // The lambdas capture the fixture, and counting writes in `sets` lets a test tell a tween that
    // stopped writing from one that rewrites the same number.
    Tween Make(float end, float duration) {
        return tween::To([this] { return value; }, [this](float v) { value = v, ++sets; }, end,
                         duration);
    }

    float value = 0;
    int sets = 0;
    int completes = 0;
    int kills = 0;
};

}  // namespace

// InQuad squares the progress: half of the 1 s gives 0.5 * 0.5 = 0.25 of the way from 2 to 10,
// which is 4.
TEST_F(FloatTween, FollowsItsEaseFromTheValueAtStartToTheEnd) {
    value = 2;
    Tween t = Make(10, 1).SetEase(Ease::InQuad).OnComplete([this] { ++completes; });
    EXPECT_EQ(value, 2);  // nothing moves before the first update
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 2 + 8 * 0.25f);
    Frames(2, 0.25f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    const int setsAtEnd = sets;
    // A finished tween must not write again, or it would overwrite whatever the owner sets
    // afterwards.
    Frames(3);
    EXPECT_EQ(sets, setsAtEnd);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(FloatTween, EveryCurveGivesExactlyWhatTheEasingFunctionGives) {
    // Running tweens evaluate their curve from their progress; the values must be the very
    // ones math::Evaluate gives for the same time, also on the way back of a yoyo and with
    // curve parameters that are not numbers (which fall back to the defaults).
    const float amounts[] = {math::kDefaultOvershoot, 3, NAN};
    for (int e = 0; e < math::kEaseCount; ++e) {
        for (float amount : amounts) {
            const auto ease = static_cast<Ease>(e);
            SCOPED_TRACE(std::string(math::EaseName(ease)) + " " + std::to_string(amount));
            value = 0;
            Tween t = Make(1, 0.7f).SetLoops(2, LoopType::Yoyo);
            // The tween has to be running before its ease changes, so that the new curve takes
            // over at the progress already made.
            Frames(1, 0.05f);               // started
            t.SetEase(ease, amount, 0.2f);  // changed while running
            // The expected time is summed in the same 0.05f steps as the frames, because the
            // comparison below is exact and a product could round differently from a sum.
            float time = 0.05f;
            for (int frame = 0; frame < 12; ++frame) {
                Frames(1, 0.05f);
                time += 0.05f;
                const bool back = time >= 0.7f;
                const float local = back ? 0.7f - (time - 0.7f) : time;
                EXPECT_EQ(value, math::Evaluate(ease, local, 0.7f, amount, 0.2f)) << time;
            }
            // The tween still has time to run, and if left alive it would write `value` alongside
            // the one made for the next curve.
            t.Kill();
            Frames(1);
        }
    }
}

// The watch or target is attached only after two frames, so the tween must start checking it
// midway. Its loss ends the tween without another write and without calling OnKill.
TEST_F(FloatTween, AWatchOrATargetGivenWhileRunningStillEndsIt) {
    for (bool byTarget : {false, true}) {
        SCOPED_TRACE(byTarget ? "target" : "watch");
        bool alive = true;
        engine::GameObject* object = engine::GameObject::Create("target");
        Tween t = Make(1, 1).OnKill([this] { ++kills; });
        Frames(2);  // running on its own
        if (byTarget) {
            t.SetTarget(object);
            engine::Object::DestroyImmediate(object);
        } else {
            // The lambda refers to a local of this loop pass, so the tween has to be over before
            // the pass ends.
            t.SetAliveWhile([&] { return alive; });
            alive = false;
        }
        const int setsBefore = sets;
        Frames(2);
        EXPECT_EQ(sets, setsBefore);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(kills, 0);
        // In the target case the object is already destroyed, so only the watch case has to clean
        // it up.
        if (!byTarget) engine::Object::DestroyImmediate(object);
    }
}

TEST_F(FloatTween, ReadsItsStartWhenTheDelayEndsUnlessGivenOne) {
    Make(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(1, 0.25f);
    value = 4;  // moved by someone else while the tween waits
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 4 + 6 * 0.25f);  // the second frame left 0.25 s after the delay

    value = 0;
    // The first tween is still running and writes `value` too, so the 3 expected below relies on
    // the newer tween being stepped after it in each update.
    Make(1, 1).SetEase(Ease::Linear).From(5.f);
    EXPECT_EQ(value, 5);  // applied at once
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 5 - 4 * 0.5f);
}

// The end given is 2 and the start read is 3, so the tween finishes at 5 rather than at 2.
TEST_F(FloatTween, RelativeEndIsAnOffsetFromTheStart) {
    value = 3;
    Make(2, 1).SetEase(Ease::Linear).SetRelative();
    Frames(4, 0.25f);
    EXPECT_EQ(value, 5);
}

TEST_F(FloatTween, LoopsRestartYoyoOrIncrement) {
    struct Case {
        LoopType type;
        int loops;
        // The values wanted a quarter into the second loop, halfway through the third, and after
        // the end. At 1.25 s a restart is at 0.25, a yoyo on its way back at 0.75, and an
        // incremental one at 1 + 0.25.
        float at1_25, at2_5, atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 3, 0.25f, 0.5f, 1},
        {LoopType::Yoyo, 3, 0.75f, 0.5f, 1},
        {LoopType::Yoyo, 2, 0.75f, 0, 0},  // an even yoyo ends back at the start
        {LoopType::Incremental, 3, 1.25f, 2.5f, 3},
    };
    for (const Case& c : cases) {
        // Type times ten plus the loop count gives each case its own number in a failure message.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        value = 0;
        completes = 0;
        Make(1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([this] {
            ++completes;
        });
        Frames(5, 0.25f);
        EXPECT_FLOAT_EQ(value, c.at1_25);
        Frames(5, 0.25f);
        // Two loops are over after 2 s, so only the cases with three loops are in the middle of
        // one at 2.5 s.
        if (c.loops == 3) {
            EXPECT_FLOAT_EQ(value, c.at2_5);
        }
        Frames(4, 0.25f);
        EXPECT_FLOAT_EQ(value, c.atEnd);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(FloatTween, ALongFrameCarriesOverIntoTheNextLoops) {
    Make(1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(1, 3.25f);  // three whole loops pass: the fourth runs backwards
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// 41 frames of 0.25 s make 10.25 s, a quarter into the eleventh loop. An endless tween has no last
// loop, so Complete goes to the end of the current one and calls OnComplete once.
TEST_F(FloatTween, EndlessLoopsRunUntilCompletedAtTheEndOfTheirLoop) {
    Tween t = Make(1, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete([this] { ++completes; });
    Frames(41, 0.25f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Complete();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

// A plain Kill leaves the value where it is and calls only OnKill. Kill(true) first jumps to the
// end, so both OnComplete and OnKill run, even if the delay has not passed.
TEST_F(FloatTween, KillStopsWhereItStandsAndCompleteJumpsToTheEnd) {
    Tween a = Make(1, 1).SetEase(Ease::Linear).OnComplete([this] { ++completes; }).OnKill([this] {
        ++kills;
    });
    Frames(2, 0.25f);
    a.Kill();
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    a.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(kills, 1);

    Tween b =
        Make(8, 1).SetDelay(5).OnComplete([this] { ++completes; }).OnKill([this] { ++kills; });
    b.Kill(true);  // still waiting: completes anyway
    EXPECT_EQ(value, 8);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);
}

TEST_F(FloatTween, KillingItselfFromItsOwnCallbacksIsSafe) {
    // The handle is declared before the tween is made so that the callbacks can capture it by
    // reference; they see the assigned handle when they run. The nested kills must not call either
    // callback a second time.
    Tween t;
    t = Make(1, 0.5f).OnComplete([&] {
        ++completes;
        t.Kill(true);
        t.Kill();
    });
    t.OnKill([&] {
        ++kills;
        t.Kill();
    });
    Frames(6);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);

    // From inside its own setter, in the middle of a step.
    Tween s;
    // The first write already kills the tween, so the value stays short of 5 and the manager must
    // drop a tween that died during its own step.
    s = tween::To([this] { return value; },
                  [&](float v) {
                      value = v;
                      s.Kill();
                  },
                  5.f, 1);
    Frames(3);
    EXPECT_FALSE(s.IsActive());
    EXPECT_LT(value, 5);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(FloatTween, ZeroOrNegativeDurationsFinishAtOnce) {
    for (float duration : {0.f, -2.f}) {
        value = 0;
        completes = 0;
        Make(7, duration).OnComplete([this] { ++completes; });
        Frames(1);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(completes, 1);
    }
    // Endless: one loop per frame, never a hang.
    value = 0;
    // A zero-length loop could be repeated without end inside one update. Recording every write
    // shows that each of the four frames advances exactly one loop, alternating between the two
    // ends.
    std::vector<float> seen;
    Tween t = tween::To([this] { return value; },
                        [&](float v) {
                            value = v;
                            seen.push_back(v);
                        },
                        1.f, 0)
                  .SetLoops(-1, LoopType::Yoyo);
    Frames(4);
    EXPECT_EQ(seen, (std::vector<float>{1, 0, 1, 0}));
    EXPECT_TRUE(t.IsActive());
}

// Each case puts NAN in one place only. Here the ease parameter is set before the tween starts and
// ends it, whereas a running tween given one falls back to the defaults. OnKill does run, unlike
// when a watched thing dies.
TEST_F(FloatTween, NotANumberKillsTheTweenWithAWarning) {
    struct Case {
        const char* what;
        float end, duration, delay, amplitude, start;
    };
    const Case cases[] = {
        {"end", NAN, 1, 0, 1, 0},  {"duration", 1, NAN, 0, 1, 0},   {"delay", 1, 1, NAN, 1, 0},
        {"ease", 1, 1, 0, NAN, 0}, {"start read", 1, 1, 0, 1, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        sets = 0;
        kills = 0;
        // The getter returns this, so in the last case the bad number turns up only when the start
        // is read.
        value = c.start;
        Tween t = Make(c.end, c.duration)
                      .SetDelay(c.delay)
                      .SetEase(Ease::OutElastic, c.amplitude)
                      .OnKill([this] { ++kills; });
        Frames(3);
        EXPECT_EQ(sets, 0);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "not a number"), 1);
    }
}

TEST_F(FloatTween, WhatItWatchesDyingKillsTheTweenQuietly) {
    bool alive = true;
    Make(1, 1)
        .SetAliveWhile([&] { return alive; })
        .OnComplete([this] { ++completes; })
        .OnKill([this] { ++kills; });
    Frames(1);
    alive = false;
    const int setsBefore = sets;
    // Twenty frames of 0.1 s outlast the 1 s tween, so a tween that was merely paused would have
    // completed by now.
    Frames(20);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(completes + kills, 0);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(FloatTween, UnscaledTweensIgnoreTheTimeScale) {
    float other = 0;
    Make(1, 1).SetEase(Ease::Linear).SetUnscaledTime();
    tween::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1).SetEase(Ease::Linear);
    // The first argument is scaled time and the second unscaled, so only the tween set to unscaled
    // time moves, by 0.5 of its 1 s.
    manager.Update(0, 0.5f);  // time scale 0
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(other, 0);
}

// The first tween ends 0.1 s into a 0.25 s frame. The one made in its callback does not receive
// the remaining 0.15 s; it starts with the next frame and then gets all 0.25 s of it.
TEST_F(FloatTween, TweensMadeDuringAnUpdateFirstMoveInTheNext) {
    float second = 0;
    Make(1, 0.1f).OnComplete([&] {
        tween::To([&] { return second; }, [&](float v) { second = v; }, 1.f, 1)
            .SetEase(Ease::Linear);
    });
    Frames(1, 0.25f);
    EXPECT_EQ(second, 0);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(second, 0.25f);
}

// The first tween has no duration and ends in one update, after which its handle is stale. Calls
// through it must leave the newer tween alone, which runs on to its own end at 2.
TEST_F(FloatTween, AnOldHandleNeverReachesTheTweenThatReusesItsSlot) {
    Tween old = Make(1, 0);
    Frames(1);
    Tween fresh = Make(2, 1).OnKill([this] { ++kills; });
    old.Kill();
    old.SetLoops(-1);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(kills, 0);
    Frames(20);
    EXPECT_EQ(value, 2);
}

TEST_F(FloatTween, SnappingRoundsEveryStep) {
    // At 0.33 s the linear value is 3.3, which snapping rounds to 3.
    Make(10, 1).SetEase(Ease::Linear).SetSnapping();
    Frames(1, 0.33f);
    EXPECT_EQ(value, 3);
}

TEST_F(FloatTween, AStartOfAnotherTypeIsRefusedWithAWarning) {
    // A start of the right type would be applied at once, so a value still at 0 shows that this
    // one was dropped.
    Make(1, 1).From(Vec3{1, 2, 3});
    EXPECT_EQ(value, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "type"), 1);
}

class ValueTypes : public tween_test::TweenTest {};

TEST_F(ValueTypes, VectorsColoursAndRotationsBlend) {
    Vec3 v{0, 0, 0};
    tween::To([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{2, 4, -6}, 1).SetEase(Ease::Linear);

    math::ColorRGBA c{1, 0, 0, 1};
    auto getColor = [&] { return c; };
    auto setColor = [&](math::ColorRGBA x) { c = x; };
    tween::Fade(getColor, setColor, 0, 1).SetEase(Ease::Linear);

    // From 10 to 350 degrees the short way is 20 degrees, with 0 at its middle; the long way would
    // stand at 180.
    Quat q = Quat::Euler(0, 0, 10);
    tween::To([&] { return q; }, [&](Quat x) { q = x; }, Quat::Euler(0, 0, 350), 1)
        .SetEase(Ease::Linear);

    Frames(2, 0.25f);
    EXPECT_EQ(v, (Vec3{1, 2, -3}));
    EXPECT_EQ(c, (math::ColorRGBA{1, 0, 0, 0.5f}));
    EXPECT_NEAR(Quat::Angle(q, Quat::Identity()), 0, 1e-3f);  // the short way, through 0

    // The fade still has 0.5 s to go and ends before this tween does, so the last write is the
    // colour tween's and the alpha ends at 1.
    tween::Color(getColor, setColor, math::ColorRGBA{0, 1, 0, 1}, 1).SetEase(Ease::Linear);
    Frames(4, 0.25f);
    EXPECT_EQ(c, (math::ColorRGBA{0, 1, 0, 1}));
    EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 0, 350)), 0, 1e-3f);
}

// Each loop adds another 90 degrees to where the last one ended, so 2.5 loops give 225 and all
// three give 270.
TEST_F(ValueTypes, RelativeAndIncrementalRotationsKeepTurning) {
    Quat q = Quat::Identity();
    tween::To([&] { return q; }, [&](Quat x) { q = x; }, Quat::Euler(0, 0, 90), 1)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(3, LoopType::Incremental);
    Frames(10, 0.25f);  // two and a half loops: 225 degrees
    EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 0, 225)), 0, 1e-2f);
    Frames(10, 0.25f);
    EXPECT_NEAR(Quat::Angle(q, Quat::Euler(0, 0, 270)), 0, 1e-2f);
}

// A plain TEST builds no engine, so there is no manager to hold the tween. The handle returned is
// dead but can still be chained, and those calls add no further errors to the one from creation.
TEST(TweenWithoutManager, CreationIsRefusedWithAnError) {
    engine::LogCapture log;
    float value = 0;
    Tween t = tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1);
    EXPECT_FALSE(t.IsActive());
    t.SetEase(Ease::Linear).Kill(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
