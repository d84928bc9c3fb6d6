/*
 * Checks the easing evaluator against tables of expected values, then at its limits, with odd
 * inputs and through its name lookup. The table tests walk rows of curves and compare four sample
 * points per row, scaled from fractions to times by the duration. The flash curves are tested by
 * where their peaks and troughs fall, as their shape depends on a count and a fade value passed as
 * the last two arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Easing.h"

using math::Ease;
using math::Evaluate;

namespace {

// Fractions of the duration. Their order must match the four values in each table row, as both are
// read with the same index.
constexpr float kSamples[] = {0.2f, 0.5f, 0.8f, 0.95f};

struct Published {
    Ease ease;
    float values[4];  // at 0.2, 0.5, 0.8 and 0.95 of the duration
};

// Values of the classic (t, b, c, d) easing equations with b = 0, c = 1, d = 2, amplitude and
// overshoot 1.70158 and the usual elastic periods, computed separately in double precision.
const Published kPublished[] = {
    {Ease::Linear, {0.200000f, 0.500000f, 0.800000f, 0.950000f}},
    {Ease::InSine, {0.048943f, 0.292893f, 0.690983f, 0.921541f}},
    {Ease::OutSine, {0.309017f, 0.707107f, 0.951057f, 0.996917f}},
    {Ease::InOutSine, {0.095492f, 0.500000f, 0.904508f, 0.993844f}},
    {Ease::InQuad, {0.040000f, 0.250000f, 0.640000f, 0.902500f}},
    {Ease::OutQuad, {0.360000f, 0.750000f, 0.960000f, 0.997500f}},
    {Ease::InOutQuad, {0.080000f, 0.500000f, 0.920000f, 0.995000f}},
    {Ease::InCubic, {0.008000f, 0.125000f, 0.512000f, 0.857375f}},
    {Ease::OutCubic, {0.488000f, 0.875000f, 0.992000f, 0.999875f}},
    {Ease::InOutCubic, {0.032000f, 0.500000f, 0.968000f, 0.999500f}},
    {Ease::InQuart, {0.001600f, 0.062500f, 0.409600f, 0.814506f}},
    {Ease::OutQuart, {0.590400f, 0.937500f, 0.998400f, 0.999994f}},
    {Ease::InOutQuart, {0.012800f, 0.500000f, 0.987200f, 0.999950f}},
    {Ease::InQuint, {0.000320f, 0.031250f, 0.327680f, 0.773781f}},
    {Ease::OutQuint, {0.672320f, 0.968750f, 0.999680f, 1.000000f}},
    {Ease::InOutQuint, {0.005120f, 0.500000f, 0.994880f, 0.999995f}},
    {Ease::InExpo, {0.003906f, 0.031250f, 0.250000f, 0.707107f}},
    {Ease::OutExpo, {0.750000f, 0.968750f, 0.996094f, 0.998619f}},
    {Ease::InOutExpo, {0.007812f, 0.500000f, 0.992188f, 0.999023f}},
    {Ease::InCirc, {0.020204f, 0.133975f, 0.400000f, 0.687750f}},
    {Ease::OutCirc, {0.600000f, 0.866025f, 0.979796f, 0.998749f}},
    {Ease::InOutCirc, {0.041742f, 0.500000f, 0.958258f, 0.997494f}},
    {Ease::InElastic, {-0.006610f, -0.052884f, -0.423070f, 1.196622f}},
    {Ease::OutElastic, {0.826930f, 0.978366f, 0.997296f, 1.000956f}},
    {Ease::InOutElastic, {0.005408f, 0.500000f, 1.013221f, 0.999023f}},
    {Ease::InBack, {-0.046451f, -0.087698f, 0.294198f, 0.780591f}},
    {Ease::OutBack, {0.705802f, 1.087697f, 1.046451f, 1.003916f}},
    {Ease::InOutBack, {-0.092556f, 0.500000f, 1.092556f, 1.011177f}},
    {Ease::InBounce, {0.060000f, 0.234375f, 0.697500f, 0.981094f}},
    {Ease::OutBounce, {0.302500f, 0.765625f, 0.940000f, 0.984531f}},
    {Ease::InOutBounce, {0.113750f, 0.500000f, 0.886250f, 0.994062f}},
};

}  // namespace

TEST(Easing, StandardCurvesMatchThePublishedEquations) {
    // Any duration other than 1 shows that time is divided by it: the 0.2 sample is taken at 0.4
    // s, and InQuad gives (0.4 / 2)^2 = 0.04.
    constexpr float duration = 2;
    for (const Published& p : kPublished) {
        for (int i = 0; i < 4; ++i) {
            // The tolerance covers the six-decimal rounding of the table and float arithmetic in
            // the evaluator.
            EXPECT_NEAR(Evaluate(p.ease, kSamples[i] * duration, duration), p.values[i], 2e-5f)
                << math::EaseName(p.ease) << " at " << kSamples[i];
        }
    }
}

TEST(Easing, StandardCurvesStartAtZeroAndEndAtOne) {
    for (const Published& p : kPublished) {
        // The start may be off by a rounding error, but the end must be exactly 1 so that a
        // finished tween lands on its target value.
        EXPECT_NEAR(Evaluate(p.ease, 0, 3), 0, 1e-6f) << math::EaseName(p.ease);
        EXPECT_EQ(Evaluate(p.ease, 3, 3), 1) << math::EaseName(p.ease);
    }
}

TEST(Easing, ElasticAndBackTakeTheirParameters) {
    struct Case {
        Ease ease;
        // The parameter is the amplitude for the elastic curves and the overshoot for the back
        // curves, whose rows pass 0 as the period.
        float parameter, period;
        float values[4];
    };
    // Amplitude 2.5 with a period of 0.5 s, and overshoot 3, over 2 s.
    const Case cases[] = {
        {Ease::InElastic, 2.5f, 0.5f, {0.009719f, 0.031250f, -0.467532f, 1.759396f}},
        {Ease::OutElastic, 2.5f, 0.5f, {0.377960f, 0.968750f, 1.007305f, 0.996564f}},
        {Ease::InOutElastic, 2.5f, 0.5f, {0.004201f, 0.500000f, 1.016842f, 0.999475f}},
        {Ease::InBack, 3, 0, {-0.088000f, -0.250000f, 0.128000f, 0.722000f}},
        {Ease::OutBack, 3, 0, {0.872000f, 1.250000f, 1.088000f, 1.007000f}},
        {Ease::InOutBack, 3, 0, {-0.187600f, 0.500000f, 1.187600f, 1.020088f}},
    };
    // For example, InBack with overshoot s = 3 at x = 0.5 is x^2 * ((s + 1) * x - s) = 0.25 * (2 -
    // 3) = -0.25.
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Evaluate(c.ease, kSamples[i] * 2, 2, c.parameter, c.period), c.values[i],
                        2e-5f)
                << math::EaseName(c.ease) << " at " << kSamples[i];
        }
    }
}

TEST(Easing, OutOfRangeAndDegenerateInputsStayOnTheCurve) {
    // Time is clamped to the duration: before the start reads as 0, past the end as 1.
    EXPECT_EQ(Evaluate(Ease::InQuad, -1, 2), 0);
    EXPECT_EQ(Evaluate(Ease::InQuad, 5, 2), 1);
    EXPECT_EQ(Evaluate(Ease::OutCubic, 0, 0), 1);  // no duration reads as the end
    EXPECT_EQ(Evaluate(Ease::OutCubic, 1, -3), 1);
    // A NaN time reads as the start, not as the end.
    EXPECT_EQ(Evaluate(Ease::Linear, NAN, 2), 0);
    // Only the absence of NaN is checked for bad elastic arguments; the value that comes out
    // instead is not fixed by this test.
    EXPECT_FALSE(std::isnan(Evaluate(Ease::OutElastic, 0.3f, 1, 1, NAN)));
    EXPECT_FALSE(std::isnan(Evaluate(Ease::InOutElastic, 0.3f, 1, NAN, 0)));
}

TEST(Easing, FlashEndsByTheParityOfItsCount) {
    for (Ease ease : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
        // The assertions in this loop do not print the curve, so the trace names it when one
        // fails.
        SCOPED_TRACE(std::string(math::EaseName(ease)));
        EXPECT_EQ(Evaluate(ease, 0, 1, 3), 0);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1, 1, 3), 1);      // odd: ends lit
        EXPECT_FLOAT_EQ(Evaluate(ease, 1, 1, 4), 0);      // even: ends back at the start
        // The count splits the duration into equal rises and falls. With 4 in 1 s each takes 0.25
        // s: up to 0.25, down to 0.5, up to 0.75, down to 1.
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.25f, 1, 4), 1);  // first peak
        EXPECT_FLOAT_EQ(Evaluate(ease, 0.5f, 1, 4), 0);   // trough between the flashes
        EXPECT_FLOAT_EQ(Evaluate(ease, 1, 1, 3, -1),
                        1);  // the last rise reaches 1 even when fading
    }
    // The default parameter gives one rise: a flash that ends at the end value.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 1, 1), 1);
    // 2.9 counts as 2, so the rise takes the first half and 0.5 is the peak. Without the rounding,
    // 0.5 would fall partway down the second stretch.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.5f, 1, 2.9f), 1);  // rounded down: up and back
    // The shapes bend each half-wave: in starts slow, out starts fast.
    EXPECT_LT(Evaluate(Ease::InFlash, 0.125f, 1, 4), Evaluate(Ease::Flash, 0.125f, 1, 4));
    // 0.125 is halfway up the first rise, where the bend shows clearly; at the peaks and troughs
    // all the shapes agree.
    EXPECT_GT(Evaluate(Ease::OutFlash, 0.125f, 1, 4), Evaluate(Ease::Flash, 0.125f, 1, 4));
}

TEST(Easing, FlashPeriodFadesOrGrowsThePeaks) {
    // Four flashes: peaks at 0.25 and 0.75 of the duration.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.75f, 1, 4, 0), 1);
    // A negative period fades: at -1 the first peak is full and the second is gone.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.25f, 1, 4, -1), 1);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.75f, 1, 4, -1), 0);
    // A positive period grows instead: at 0.5 the first peak reaches only 0.5 and the second is
    // full.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.25f, 1, 4, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.75f, 1, 4, 0.5f), 1);
}

TEST(Easing, NamesRoundTrip) {
    // The cast relies on the Ease values running without gaps from 0 to kEaseCount - 1; a new
    // curve is covered once the count includes it.
    for (int i = 0; i < math::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(math::ParseEase(math::EaseName(ease)), ease);
    }
    EXPECT_EQ(math::ParseEase("OutBounce"), Ease::OutBounce);
    // Names are case-sensitive, and an unknown one gives an empty optional instead of a default
    // curve.
    EXPECT_FALSE(math::ParseEase("outbounce").has_value());
}
