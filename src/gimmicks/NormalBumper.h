#pragma once

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "math/Easing.h"
#include "platform/serialize/ReflectFwd.h"

/// Kicks a ball straight away from its centre on contact, then swells, shakes and shrinks back.
/// A contact during the pulse still kicks but does not restart the pulse.
class NormalBumper : public GimmickBase, public IBallPusher {
public:
    float ballBounceForce = 10;
    float scaleAnimDuration = 0.2f;
    float scaleScaleFactor = 1.2f;
    float shockDuration = 0.5f;
    float shockStrength = 0.2f;
    int shockVibrato = 10;
    math::Ease scaleInEase = math::Ease::OutBounce;
    math::Ease scaleOutEase = math::Ease::Linear;

    static void Reflect(engine::Reflector<NormalBumper>& r);

    void HandleContactBegin(const engine::Collision2D& other) override;
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

    bool IsPulsing() const { return isAnimating; }

private:
    void pulse();
};
