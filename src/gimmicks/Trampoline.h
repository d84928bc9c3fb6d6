#pragma once

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"

/// Kicks a ball away from its centre on every physics step of contact and dips its pad.
class Trampoline : public GimmickBase, public IBallPusher {
public:
    float ballBounceForce = 10;
    engine::Ref<engine::Transform> trampolinePad;
    float padBounceHeight = 0.05f;
    float padBounceDuration = 0.05f;
    /// The pad's dip and rise are running; the trampoline's own flag, not the base's.
    bool isAnimating = false;

    static void Reflect(engine::Reflector<Trampoline>& r);

    void ManualStart() override;
    void HandleContactStay(const engine::Collision2D& other) override;
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

private:
    void dipPad();
};
