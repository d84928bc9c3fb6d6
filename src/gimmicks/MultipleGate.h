#pragma once

#include "gimmicks/GimmickBase.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"

class BallManager;

/// Doubles every ball that flies in: the ball and a copy leave from its generate point side by
/// side, mirrored left and right, and the gate bobs. The balls' own cooldown keeps a pair from
/// being doubled again at once.
class MultipleGate : public GimmickBase {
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

    BallManager* GetBallManager() const { return ballManager.get(); }
    bool IsBobbing() const { return isAnimating; }

private:
    bool canDouble();
    void bob();

    engine::Ref<BallManager> ballManager;
    float animationRestY = 0;  // the animation target's local height at start
    bool warnedCannotDouble = false;
};
