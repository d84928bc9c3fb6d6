#pragma once

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"

class BallManager;

/// Doubles every ball that flies in: the ball and a copy leave from its generate point side by
/// side, mirrored left and right, and the gate bobs. The balls' own cooldown keeps a pair from
/// being doubled again at once.
class MultipleGate : public GimmickBase, public IBallPusher {
public:
    engine::Ref<engine::Transform> generatePoint;
    float generatePosInterval = 0.5f;
    engine::Ref<engine::Transform> animationTarget;
    float animationDuration = 0.2f;
    float animationHeight = 0.2f;
    /// The gate's local position at start (the base keeps the world one).
    math::Vec3 initialPosition;

    static void Reflect(engine::Reflector<MultipleGate>& r);

    void ManualStart() override;
    void SetBallManager(BallManager* manager) { ballManager = manager; }
    void HandleTriggerEnter(engine::Collider2D* other) override;
    /// A ball that can be doubled leaves beside its copy, on the side it was heading to.
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

    BallManager* GetBallManager() const { return ballManager.get(); }
    bool IsBobbing() const { return isAnimating; }

private:
    /// The side a doubled ball leaves on: the way it was heading.
    static float sideOf(math::Vec2 velocity);
    bool canDouble();
    void bob();

    engine::Ref<BallManager> ballManager;
    float animationRestY = 0;  // the animation target's local height at start
    bool warnedCannotDouble = false;
};
