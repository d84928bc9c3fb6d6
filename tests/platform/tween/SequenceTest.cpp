/*
 * Checks how sequences of tweens and callbacks play out in time: placing items, looping, nesting,
 * killing and completing. Tests build a sequence from linear moves of two floats and from
 * callbacks that add a letter to a string, then step the clock with Frames and compare. The moves
 * write through references into the fixture, so a float shows how far its item has come, while the
 * string shows which callbacks ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenFixture.h"
#include "platform/tween/ValueTween.h"

using engine::LogLevel;
using engine::tween::LoopType;
using engine::tween::Sequence;
using engine::tween::Tween;
using math::Ease;
namespace tween = engine::tween;

namespace {

class SequenceTest : public tween_test::TweenTest {
protected:
    // A linear tween of one of the two test values.
    Tween Move(float& value, float end, float duration) {
        // The tween reads and writes the float through a reference, so the float must outlive it;
        // the fixture's own members do.
        return tween::To([&value] { return value; }, [&value](float v) { value = v; }, end,
                         duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Mark(char c) {
        return [this, c] { trace += c; };
    }

    float a = 0;
    float b = 0;
    std::string trace;
};

}  // namespace

TEST_F(SequenceTest, AppendFollowsTheLongestItemAndJoinStartsWithThePrevious) {
    // Swell for 0.25 s while a 0.5 s shake runs alongside, then shrink back after both.
    Sequence s = tween::NewSequence()
                     .Append(Move(a, 1, 0.25f))
                     .Join(Move(b, 1, 0.5f))
                     .Append(Move(a, 0, 0.25f));
    s.OnComplete(Mark('c'));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    // Steps of 0.25 and 0.125 s are exact in binary, so their sums land right on the item
    // boundaries.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(a, 1);  // waits for the longer joined item
    EXPECT_FLOAT_EQ(b, 1);
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_EQ(trace, "c");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbacksAndIntervalsKeepTheirTimesInEveryLoop) {
    // Show one picture, wait, show the other, wait; forever.
    Sequence s = tween::NewSequence()
                     .AppendCallback(Mark('1'))
                     .AppendInterval(0.5f)
                     .AppendCallback(Mark('2'))
                     .AppendInterval(0.5f);
    // Placed at a fixed time, between the second callback at 0.5 s and the end of the loop at 1 s.
    s.InsertCallback(0.75f, Mark('x'));
    s.SetLoops(-1, LoopType::Restart);
    Frames(1, 0.25f);
    EXPECT_EQ(trace, "1");
    Frames(2, 0.25f);
    EXPECT_EQ(trace, "12x");
    Frames(4, 0.25f);
    EXPECT_EQ(trace, "12x12x");
    // From 1.75 s to 3.75 s: the second loop has no callbacks left, the third is passed over
    // without running its own, and the fourth plays up to 0.75 s. That adds "12x" once, not twice.
    Frames(1, 2.f);  // a long frame finishes the loop it is in and lands in a later one
    EXPECT_EQ(trace, "12x12x12x");
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, KillingTheSequenceFromItsOwnCallbackStopsItThere) {
    // Declared before it is built so that the callback can capture it by reference and find the
    // finished handle when it runs.
    Sequence s;
    s = tween::NewSequence()
            .AppendCallback(Mark('1'))
            .AppendInterval(0.1f)
            .AppendCallback([&] {
                trace += '2';
                s.Kill();
            })
            .AppendCallback(Mark('3'))
            .Append(Move(a, 1, 0.3f));
    s.OnKill(Mark('k')).OnComplete(Mark('c'));
    Frames(5);
    // The callback for 3 is due at the same moment as the one that kills, yet does not run. A kill
    // calls OnKill and not OnComplete.
    EXPECT_EQ(trace, "12k");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(manager.Count(), 0u);  // the nested tween went with it
}

TEST_F(SequenceTest, RestartLoopsRewindTheTweensInside) {
    a = 5;
    Sequence s = tween::NewSequence().Append(Move(a, 1, 0.5f)).Append(Move(a, 2, 0.5f));
    s.SetLoops(2, LoopType::Restart);
    Frames(3, 0.25f);
    // At 0.75 s the first move has ended at 1 and the second is halfway from there to 2.
    EXPECT_FLOAT_EQ(a, 1.5f);
    Frames(2, 0.25f);
    // Halfway from 5 to 1 is 3. Had the move taken its start anew from the 2 left by the first
    // loop, this would be 1.5.
    EXPECT_FLOAT_EQ(a, 3);  // back from 5 towards 1 again
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(a, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    Sequence s = tween::NewSequence().Append(Move(a, 1, 0.5f)).AppendCallback(Mark('e'));
    s.Append(Move(b, 1, 0.5f)).SetLoops(2, LoopType::Yoyo);
    Frames(4, 0.25f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // 1.25 s is 0.25 s into the way back, which is 0.75 s on the timeline: b is halfway and a has
    // not begun to return.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(a, 1);
    Frames(3, 0.25f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // The callback at 0.5 s runs once on the way out and once on the way back.
    EXPECT_EQ(trace, "ee");
}

TEST_F(SequenceTest, NestedTweensKeepTheirOwnSettingsButAreNotControlledAlone) {
    Tween inner = Move(a, 1, 0.25f).SetLoops(2, LoopType::Yoyo).SetDelay(0.25f);
    inner.OnComplete(Mark('i'));
    Sequence s = tween::NewSequence().Append(inner).AppendCallback(Mark('e'));
    // The delay of 0.25 s and two loops of 0.25 s each count towards the length.
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    inner.Kill();
    inner.SetLoops(5);
    // One warning for Kill and one for SetLoops; neither takes effect, as the frames below show.
    EXPECT_EQ(log.Count(LogLevel::Warning, "sequence"), 2);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_TRUE(inner.IsActive());
    // Once the sequence has started playing, adding an item is refused with a warning.
    s.Append(Move(b, 1, 1));
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot change"), 1);
    Frames(1, 0.25f);
    EXPECT_EQ(a, 0);
    // At 0.75 s the inner tween completes before the callback appended after it runs.
    EXPECT_EQ(trace, "ie");
}

TEST_F(SequenceTest, CompleteRunsWhatIsLeftAndEndsEverything) {
    Sequence s =
        tween::NewSequence().Append(Move(a, 1, 1)).AppendCallback(Mark('1')).Append(Move(b, 3, 1));
    s.OnComplete(Mark('c'));
    Frames(1, 0.25f);
    // Takes effect within the call: the checks follow without another frame.
    s.Complete();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(trace, "1c");
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(SequenceTest, AnItemWhoseTargetDiesEndsTheSequenceQuietly) {
    bool alive = true;
    Sequence s =
        tween::NewSequence().Append(Move(a, 1, 0.5f)).Append(Move(b, 1, 0.5f).SetAliveWhile([&] {
            return alive;
        }));
    s.OnKill(Mark('k'));
    Frames(1, 0.25f);
    alive = false;
    Frames(4, 0.25f);
    EXPECT_EQ(b, 0);
    // Unlike an explicit Kill, an end through a dead target leaves OnKill uncalled.
    EXPECT_EQ(trace, "");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnItemWithoutANumberKillsTheSequenceWithAWarning) {
    Sequence s = tween::NewSequence().Append(Move(a, 1, 0.25f)).Append(Move(b, NAN, 0.25f));
    Frames(3, 0.25f);
    // The bad end value is caught before anything is written, so b keeps its old value.
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a number"), 1);
}

TEST_F(SequenceTest, AnEmptyOrInstantSequenceFinishesInItsFirstFrame) {
    Sequence empty = tween::NewSequence();
    empty.OnComplete(Mark('e'));
    Sequence instant = tween::NewSequence().AppendCallback(Mark('1')).Append(Move(a, 4, 0));
    Frames(1);
    // Both finish in the same frame, in the order in which they were made.
    EXPECT_EQ(trace, "e1");
    EXPECT_EQ(a, 4);
    EXPECT_FALSE(instant.IsActive());
}

TEST_F(SequenceTest, SequencesNest) {
    Sequence inner = tween::NewSequence().Append(Move(a, 1, 0.5f)).AppendCallback(Mark('i'));
    Sequence outer =
        tween::NewSequence().AppendInterval(0.25f).Append(inner).Append(Move(b, 1, 0.25f));
    // 0.25 s of waiting, 0.5 s of the inner sequence and 0.25 s for b.
    EXPECT_FLOAT_EQ(outer.Duration(), 1);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Frames(2, 0.25f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(trace, "i");
}
