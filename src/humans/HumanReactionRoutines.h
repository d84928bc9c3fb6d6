#pragma once

#include <functional>

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

/// The three reactions every kind of character plays, each the same sequence of head, body and
/// timing; a kind brings its numbers and what its face or pose does at each turn.
namespace HumanSteps {

/// How a hit shows: the head swells and shakes, then holds before it swells back.
struct HitShow {
    float swell;
    float shakeDuration;
    float shakeStrength;
    int shakeVibrato;
    float hold;
    float swellBackDuration;
};

/// How a celebration shows: the head swells and faces the camera for `hold` seconds.
struct CelebrationShow {
    float swell;
    float hold;
    float swellBackDuration;
};

/// The hit and the celebration most kinds show.
inline constexpr HitShow kCommonHit{.swell = 3,
                                    .shakeDuration = 1,
                                    .shakeStrength = 50,
                                    .shakeVibrato = 30,
                                    .hold = 1,
                                    .swellBackDuration = 0.6f};
inline constexpr CelebrationShow kCommonCelebration{
    .swell = 2, .hold = 1, .swellBackDuration = 0.6f};

/// Locks the head's turning, aims it at `target`, runs `aimed`; after `hold` seconds lifts the
/// lock and runs `released`.
engine::Routine LookAndHold(engine::Transform* head, math::Vec3 target, float hold,
                            std::function<void()> aimed, std::function<void()> released);

/// Swells and shakes the head while `runner` plays `chestPushes` (ShakeChests); `show.hold`
/// seconds after the pushes runs `recovered`, then swells the head back to `restingScale`.
engine::Routine ShowHit(engine::Component& runner, engine::Transform* head, math::Vec3 restingScale,
                        HitShow show, engine::Routine chestPushes, std::function<void()> recovered);

/// Swells the head, turns it to the main camera and runs `aimed`, then keeps it from turning
/// for `show.hold` seconds; swells it back and runs `ended`.
engine::Routine Celebrate(engine::Transform* head, math::Vec3 restingScale, CelebrationShow show,
                          std::function<void()> aimed, std::function<void()> ended);

}  // namespace HumanSteps
