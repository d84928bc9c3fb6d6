/*
 * Computes the easing curves as pure functions with no stored state. Evaluate turns time and
 * duration into clamped progress, EvaluateProgress takes the progress ready-made, and both pass it
 * to Curve, which picks the formula and hands `amount` and `period` to the families that use them.
 * A separate name table converts between Ease values and their text in both directions.
 */
#include "math/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace math {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;
// The back curves' in-out variant scales the overshoot so that each half overshoots like the whole.
constexpr float kInOutBackScale = 1.525f;
// Bounds the number of half-waves, so that the cast to int in FlashCurve stays in range for a huge
// amount.
constexpr int kMaxFlashes = 1000;

// Four parabolic arcs that meet at the value 1. k is 2.75 squared, so the first arc reaches 1 at t
// = 1 / 2.75; the others are centred on 1.5, 2.25 and 2.625 over 2.75 and dip to 0.75, 0.9375 and
// 0.984375. Changing one constant alone breaks the joins.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float span = 2.75f;
    if (t < 1 / span) return k * t * t;
    if (t < 2 / span) {
        t -= 1.5f / span;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / span) {
        t -= 2.25f / span;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / span;
    return k * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

// Elastic amplitude and phase shift; `periodFraction` is the period as a share of the duration.
struct ElasticShape {
    float amplitude;
    // Measured in progress, not seconds, and chosen so that amplitude * sin(shift * 2 pi / period)
    // is 1. That makes OutElastic's formula start at 0.
    float shift;
};

// An amplitude below 1 is raised to 1, with a shift of a quarter period; this also keeps the
// argument of asin within its range. The default amplitude 1.70158 with a period of 0.3 gives a
// shift of about 0.03.
ElasticShape MakeElastic(float amplitude, float periodFraction) {
    if (amplitude < 1) return {1, periodFraction / 4};
    return {amplitude, periodFraction / kTwoPi * std::asin(1 / amplitude)};
}

// Turns a period in seconds into a share of the duration: 0.5 s in a 2 s tween gives 0.25. Zero or
// a negative period selects `usual`.
float PeriodFraction(float period, float duration, float usual) {
    return period > 0 ? period / duration : usual;
}

float InElastic(float t, float amplitude, float periodFraction) {
    // The ends are returned exactly, because at t = 0 the formula could still leave a remainder of
    // up to amplitude / 1024.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const ElasticShape e = MakeElastic(amplitude, periodFraction);
    t -= 1;
    return -(e.amplitude * std::exp2(10 * t) * std::sin((t - e.shift) * kTwoPi / periodFraction));
}

float OutElastic(float t, float amplitude, float periodFraction) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const ElasticShape e = MakeElastic(amplitude, periodFraction);
    return e.amplitude * std::exp2(-10 * t) * std::sin((t - e.shift) * kTwoPi / periodFraction) + 1;
}

float InOutElastic(float t, float amplitude, float periodFraction) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const ElasticShape e = MakeElastic(amplitude, periodFraction);
    // Each half runs on doubled time; the wave keeps its phase in units of the whole duration.
    t = t * 2 - 1;
    const float wave = std::sin((t - e.shift) * kTwoPi / periodFraction);
    // At the midpoint amplitude times wave is -1, so both halves give 0.5 and the curve has no
    // step there.
    if (t < 0) return -0.5f * e.amplitude * std::exp2(10 * t) * wave;
    return 0.5f * e.amplitude * std::exp2(-10 * t) * wave + 1;
}

float InExpo(float t) {
    // The power is 2^-10 at t = 0, not 0, so the start is pinned; at t = 1 it is exactly 1.
    return t <= 0 ? 0 : std::exp2(10 * (t - 1));
}
float OutExpo(float t) {
    return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
}
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::exp2(10 * (t - 1));
    return 0.5f * (2 - std::exp2(-10 * (t - 1)));
}

// Powers: in = t^n, out mirrors it, in-out joins the halves.
float InPower(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float OutPower(float t, int n) {
    return 1 - InPower(1 - t, n);
}
float InOutPower(float t, int n) {
    if (t < 0.5f) return 0.5f * InPower(2 * t, n);
    // The first half turned about the point (0.5, 0.5): with n = 2, t = 0.75 gives 1 - 0.5 * 0.25
    // = 0.875.
    return 1 - 0.5f * InPower(2 - 2 * t, n);
}

float InCirc(float t) {
    // The floor at 0 keeps the root from becoming NaN if t lies slightly beyond 1.
    return 1 - std::sqrt(std::max(0.f, 1 - t * t));
}
float OutCirc(float t) {
    t -= 1;
    return std::sqrt(std::max(0.f, 1 - t * t));
}
float InOutCirc(float t) {
    t *= 2;
    if (t < 1) return -0.5f * (std::sqrt(std::max(0.f, 1 - t * t)) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(std::max(0.f, 1 - t * t)) + 1);
}

// Negative until t = s / (s + 1), about 0.63 for the default overshoot, with its lowest value of
// about -0.1 near t = 0.42.
float InBack(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
float OutBack(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float InOutBack(float t, float s) {
    s *= kInOutBackScale;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// A flash goes from 0 to its peak and back, `count` half-waves in all (rounded down, at least
// one): an odd count ends at 1, an even one back at 0. `shape` bends each half-wave; `growth` in
// -1..1 makes the peaks fade or grow.
float FlashCurve(float t, float count, float growth, Ease shape) {
    const int halfWaves =
        static_cast<int>(std::clamp(std::floor(count), 1.f, static_cast<float>(kMaxFlashes)));
    const float position = t * static_cast<float>(halfWaves);
    // At t = 1 the position equals halfWaves; holding the index at the last wave makes u 1 there,
    // instead of starting another wave at 0.
    const int wave = std::min(static_cast<int>(position), halfWaves - 1);
    const float u = position - static_cast<float>(wave);
    float bent = u;
    if (shape == Ease::InFlash) bent = u * u;
    if (shape == Ease::OutFlash) bent = OutPower(u, 2);
    if (shape == Ease::InOutFlash) bent = InOutPower(u, 2);

    // A rise and the fall after it form a pair with one common peak. An odd count leaves a last
    // rise by itself: three half-waves make two pairs.
    const int pairs = (halfWaves + 1) / 2;
    const int pair = wave / 2;
    float peak = 1;
    // This unpaired rise keeps a peak of 1, so an odd count ends at 1 whatever the growth.
    const bool lastRise = wave == halfWaves - 1 && wave % 2 == 0;
    if (pairs > 1 && !lastRise) {
        growth = std::clamp(growth, -1.f, 1.f);
        // Runs from 0 at the first pair to 1 at the last; the test for more than one pair prevents
        // a division by zero. With four half-waves, growth 0.5 gives peaks of 0.5 and 1, and
        // growth -0.5 gives 1 and 0.5.
        const float along = static_cast<float>(pair) / static_cast<float>(pairs - 1);
        peak = growth >= 0 ? 1 - growth * (1 - along) : 1 + growth * along;
    }
    const bool rising = wave % 2 == 0;
    return rising ? peak * bent : peak * (1 - bent);
}

// Indexed by the enum's numeric value, so the order must match Ease. A forgotten name at the end
// would compile and leave an empty entry, since the size is fixed by kEaseCount.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",    "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",     "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",  "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",   "OutBounce",
    "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};

// The curve at progress `t` in 0..1; built into both entry points, so neither pays a call more.
[[gnu::always_inline]] inline float Curve(Ease ease, float t, float duration, float amount,
                                          float period) {
    // Parameters that are not numbers fall back to their defaults rather than poison the value.
    const float s = std::isfinite(amount) ? amount : kDefaultOvershoot;
    // Zero makes the elastic curves take their usual period and the flash peaks stay even.
    if (!std::isfinite(period)) period = 0;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return OutCirc(t);
        case Ease::InOutCirc:
            return InOutCirc(t);
        case Ease::InElastic:
            return InElastic(t, s, PeriodFraction(period, duration, 0.3f));
        case Ease::OutElastic:
            return OutElastic(t, s, PeriodFraction(period, duration, 0.3f));
        case Ease::InOutElastic:
            return InOutElastic(t, s, PeriodFraction(period, duration, 0.45f));
        case Ease::InBack:
            return InBack(t, s);
        case Ease::OutBack:
            return OutBack(t, s);
        case Ease::InOutBack:
            return InOutBack(t, s);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height, and both meet at 0.5.
            return t < 0.5f ? 0.5f * InBounce(t * 2) : 0.5f * OutBounce(t * 2 - 1) + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return FlashCurve(t, s, period, ease);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace

float Evaluate(Ease ease, float time, float duration, float amount, float period) {
    float t = 1;
    if (duration > 0) t = std::clamp(time / duration, 0.f, 1.f);
    // clamp lets NaN through, so a NaN time is read as the start; with a duration of 0 or less the
    // end still wins.
    if (std::isnan(time) && duration > 0) t = 0;
    return Curve(ease, t, duration, amount, period);
}

float EvaluateProgress(Ease ease, float t, float duration, float amount, float period) {
    return Curve(ease, t, duration, amount, period);
}

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    // An out-of-range value gets the name of the curve it is evaluated as.
    return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

// The match is exact and case-sensitive, and the position found is the enum value; an unknown name
// gives nullopt, leaving the fallback to the caller.
std::optional<Ease> ParseEase(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace math
