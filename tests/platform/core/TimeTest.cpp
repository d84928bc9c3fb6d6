/*
 * Feeds frames of known length to the engine and checks the clocks that Time reports: scaled,
 * unscaled, real and fixed. Scale and cap act on game time, while unscaled time keeps the full
 * frame length. A recording component notes what the clocks say inside each fixed step, where they
 * differ from what the frame sees.
 */
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TimeTest : public testing_support::EngineTest {};

// Notes game time and step length as each fixed step sees them.
class StepClock : public Component {
public:
    std::vector<float> times, fixedTimes, deltas;
    void FixedUpdate() override {
        times.push_back(Time::time());
        fixedTimes.push_back(Time::fixedTime());
        deltas.push_back(Time::deltaTime());
    }
};

}  // namespace

TEST_F(TimeTest, TimeScaleSlowsGameTimeButNotUnscaledTime) {
    Time::SetTimeScale(0.5f);
    Frames(10, 0.125f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // Ten frames of 0.125 s make 1.25 s, halved by the scale.
    EXPECT_FLOAT_EQ(Time::time(), 0.625f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0625f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.25f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.25f);

    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0) << "a negative scale stops time rather than reversing it";
    // At scale 0 the frame adds nothing to game time, but real time still gains its 0.125 s.
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(Time::time(), 0.625f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.375f);
}

TEST_F(TimeTest, TheMaximumDeltaCapsAHitch) {
    auto* clock = GameObject::Create("clock")->AddComponent<StepClock>();
    Time::SetMaximumDeltaTime(0.11f);
    Time::SetMaximumDeltaTime(0);  // refused: a cap of nothing would stop the game
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.11f);
    Frames(1, 2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.11f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    EXPECT_EQ(clock->times.size(), 5u) << "0.11 s holds five whole 0.02 s steps";
}

TEST_F(TimeTest, FixedTimeAdvancesByWholeSteps) {
    auto* clock = GameObject::Create("clock")->AddComponent<StepClock>();
    // The lengths in this test are sums of powers of two, which floats hold exactly, so the steps
    // can be compared without a tolerance.
    Time::SetFixedDeltaTime(0.125f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.125f);
    // Two and a half steps: two run, and 0.0625 s is carried over.
    Frames(1, 0.3125f);
    EXPECT_EQ(clock->fixedTimes, (std::vector<float>{0.125f, 0.25f}));
    EXPECT_EQ(clock->times, clock->fixedTimes) << "inside a step, game time is the step's";
    EXPECT_EQ(clock->deltas, (std::vector<float>{0.125f, 0.125f}));
    EXPECT_FLOAT_EQ(Time::fixedTime(), 0.25f) << "the part-step left over waits";
    EXPECT_FLOAT_EQ(Time::time(), 0.3125f);
    // Together with the 0.0625 s carried over this fills exactly one more step, which ends at
    // 0.375.
    Frames(1, 0.0625f);
    EXPECT_EQ(clock->fixedTimes.back(), 0.375f);
}
