// The pieces of the last cuff's slow motion that need no game: the steps time slows in, the curve
// of one moment, and the foreseen free flight that starts it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "game/CuffApproach.h"
#include "game/SlowMotionCurve.h"
#include "game/SlowTimeSteps.h"

using namespace NewGame;
using math::Vec2;

namespace {

// Runs `steps` over a wanted slowness for each frame; the scale each frame ran at.
std::vector<float> RunFrames(SlowTimeSteps& steps, const std::vector<float>& slowness) {
    std::vector<float> ran;
    steps.Restart();
    for (float wanted : slowness) {
        float scale = steps.Next(wanted);
        ran.push_back(scale);
        steps.Ran(scale);
    }
    return ran;
}

}  // namespace

TEST(SlowTimeSteps, ScalesAreHalvingsThatChangeOnlyOnWholeFramesOfNormalTime) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> any(0.f, 1.f);
    for (int halvings : {1, 2, 3}) {
        SCOPED_TRACE(halvings);
        // An ease down and back, then slowness that jumps about at random.
        std::vector<float> wanted;
        for (int i = 0; i <= 20; ++i) wanted.push_back(static_cast<float>(i) / 20.f);
        for (int i = 20; i >= 0; --i) wanted.push_back(static_cast<float>(i) / 20.f);
        for (int i = 0; i < 400; ++i) wanted.push_back(any(random));
        SlowTimeSteps steps(halvings);
        std::vector<float> ran = RunFrames(steps, wanted);

        double framesRun = 0;
        float previous = 1;
        bool reachedSlowest = false;
        for (float scale : ran) {
            int exponent = 0;
            EXPECT_EQ(std::frexp(scale, &exponent), 0.5f) << scale << " is no power of two";
            EXPECT_GE(scale, std::ldexp(1.f, -halvings));
            EXPECT_LE(scale, 1.f);
            reachedSlowest = reachedSlowest || scale == std::ldexp(1.f, -halvings);
            if (scale != previous) {
                EXPECT_EQ(framesRun, std::floor(framesRun)) << "a change between whole frames";
            }
            // Every whole frame is passed through, never stepped over.
            EXPECT_LE(framesRun + scale, std::floor(framesRun) + 1);
            framesRun += scale;
            previous = scale;
        }
        EXPECT_TRUE(reachedSlowest);
    }
}

TEST(SlowTimeSteps, NormalSpeedComesBackOnTheFirstWholeFrame) {
    SlowTimeSteps steps(2);
    // Three quarter frames, then the wish for normal speed: one more quarter, then normal.
    std::vector<float> ran = RunFrames(steps, {1, 1, 1, 0, 0, 0});
    EXPECT_EQ(ran, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 1, 1}));
    EXPECT_TRUE(steps.AtWholeFrame());
    // A paused frame runs nothing and changes nothing.
    steps.Restart();
    EXPECT_EQ(steps.Next(1), 0.25f);
    steps.Ran(0.25f);
    steps.Ran(0);
    EXPECT_FALSE(steps.AtWholeFrame());
    EXPECT_EQ(steps.Next(0), 0.25f);
}

TEST(SlowMotionCurve, EasesInHoldsAndEasesBackToNothing) {
    SlowMotionCurve curve;
    const float holdEnd = 0.8f;
    SlowMotionCurve::Sample start = curve.At(0, holdEnd);
    EXPECT_EQ(start.slowness, 0);
    EXPECT_EQ(start.cameraWeight, 0);
    EXPECT_FALSE(start.finished);
    SlowMotionCurve::Sample held = curve.At(0.6f, holdEnd);
    EXPECT_EQ(held.slowness, 1);
    EXPECT_EQ(held.cameraWeight, 1);
    EXPECT_TRUE(curve.At(holdEnd + curve.easeOutSeconds, holdEnd).finished);

    // Smooth at 60 frames a second: no jump of more than a sixth in one frame.
    SlowMotionCurve::Sample last = start;
    for (float t = 1 / 60.f; t < holdEnd + curve.easeOutSeconds; t += 1 / 60.f) {
        SlowMotionCurve::Sample now = curve.At(t, holdEnd);
        EXPECT_LE(std::abs(now.slowness - last.slowness), 1 / 6.f) << t;
        EXPECT_LE(std::abs(now.cameraWeight - last.cameraWeight), 1 / 6.f) << t;
        last = now;
    }
    EXPECT_LT(last.slowness, 0.05f);
    EXPECT_LT(last.cameraWeight, 0.05f);
}

TEST(CuffApproach, ForeseesOnlyABallThatComesWithinReachInTime) {
    CuffApproach approach;
    approach.target = {0, 0};
    approach.reach = 0.8f;
    approach.lookAhead = 0.3f;
    approach.sampleStep = 0.02f;
    const Vec2 gravity{0, -9.81f};
    struct Case {
        const char* what;
        Vec2 position, velocity;
        std::optional<float> seconds;  // when it is foreseen to reach
    };
    const Case cases[] = {
        {"straight at it", {0, 2.8f}, {0, -10}, 0.2f},
        {"already touching", {0.5f, 0.5f}, {0, 0}, 0.f},
        {"falling onto it from rest", {0, 1.1f}, {0, 0}, 0.26f},
        {"moving away", {0, 2}, {0, 10}, std::nullopt},
        {"passing by to the side", {1.5f, 3}, {0, -10}, std::nullopt},
        {"too far to arrive within the look ahead", {0, 6}, {0, -10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<float> seconds = approach.SecondsToReach(c.position, c.velocity, gravity);
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        // The first sample of the flight within reach.
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, 1e-4f);
        }
    }
}
