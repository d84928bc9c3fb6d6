#pragma once

#include "humans/HumanBase.h"
#include "math/Vec3.h"
#include "platform/core/Routine.h"
#include "platform/serialize/ReflectFwd.h"

/// A character that shows its reactions through its recorded poses, with a swelling, shaking
/// head and a shaken chest. Every request starts its own routine; overlapping ones run side by
/// side to their end.
class HumanWithPoses : public HumanBase {
public:
    /// The head's local scale at start: every swell is relative to it and returns to it.
    math::Vec3 initialHeadScale{1, 1, 1};

    void ManualStart() override;
    void HeadLookAt(math::Vec3 target) override;
    void DamagedReaction() override;
    void CelebrateReaction() override;
    float HitSwell() const override;

protected:
    /// Called right after every aim of the head; the kinds with a head offset apply it here.
    virtual void afterAimingHead() {}

    /// The fields each kind adds to those of HumanBase.
    template <class Kind>
    static void ReflectKind(engine::Reflector<Kind>& r);
};
