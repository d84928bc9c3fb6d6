#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace math {

/// The easing curves: how a tween's progress maps onto the way from its start to its end value.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

/// Overshoot of the back curves and amplitude of the elastic ones when the caller gives none.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress (0 at the start, 1 at the end; elastic and back curves overshoot) after `time`
/// of `duration` seconds. `time` is clamped to 0..duration; a duration of 0 or less reads as the
/// end. `amount`: overshoot of back, amplitude of elastic; for the flash curves the
/// number of half-waves, rises and falls taken in turn (rounded down, at least 1: the default is
/// one rise, an odd count ends at 1 and an even count back at 0). `period`: period of elastic in
/// seconds (0 picks the usual 0.3 or 0.45 of the duration), and for the flash curves how the
/// flashes change over time, -1 (fading) to 1 (growing), 0 even.
float Evaluate(Ease ease, float time, float duration, float amount = kDefaultOvershoot,
               float period = 0);

/// As Evaluate, for a caller that already knows the progress `t` = time / duration, within 0..1
/// (a running tween): the same value without the checks of time and duration.
float EvaluateProgress(Ease ease, float t, float duration, float amount = kDefaultOvershoot,
                       float period = 0);

/// The curve's name as written in data files ("OutBounce").
std::string_view EaseName(Ease ease);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace math
