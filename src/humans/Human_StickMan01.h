#pragma once

#include "humans/Face.h"
#include "humans/HumanBase.h"
#include "math/Vec3.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/serialize/ReflectFwd.h"

/// A thin character with a face rig. His head follows a nearby ball every frame rather than
/// through routines, and while he celebrates he ignores balls that come near or hit him.
class Human_StickMan01 : public HumanBase {
public:
    /// Euler angles in degrees, turned about the head's own axes after it is aimed.
    math::Vec3 headOffset{0, 0, 0};
    /// The z of every point the head follows.
    float lookAtOffsetZ = 0.5f;
    /// Seconds of the head shake and of the hold after a hit.
    float damegeReactionDuration = 1;
    math::Vec3 initialHeadScale{1, 1, 1};
    /// Seconds without a ball near after which the face is set to Normal again.
    float resetFaceDuration = 0.6f;

    bool IsLookingAt() const { return isLookingAt; }
    math::Vec3 LookAtTarget() const { return lookAtTarget; }

    void ManualStart() override;
    void ManualUpdate() override;
    void ManualFixedUpdate() override {}
    void HeadLookAt(math::Vec3 target) override;
    void DamagedReaction() override;
    void CelebrateReaction() override;
    float HitSwell() const override;
    void ResetReaction() override;

    static void Reflect(engine::Reflector<Human_StickMan01>& r);

protected:
    engine::Ref<Face> face;
    bool isLookingAt = false;
    math::Vec3 lookAtTarget{0, 0, 0};
    float resetFaceTimer = 0;

private:
    void setExpression(Face::ExpressionType type);
    void restartDamageSound();
};
