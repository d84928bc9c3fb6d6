#pragma once

#include "gimmicks/GimmickBase.h"
#include "platform/physics3d/FixedJoint.h"

/// A shackle that holds one part of the ragdoll through a fixed joint until a ball breaks it.
class RagdollRestraint : public GimmickBase {
public:
    engine::FixedJoint* TargetFixedJoint() const { return targetFixedJoint.get(); }
    bool IsDestroyed() const { return isDestroyed; }

    static void Reflect(engine::Reflector<RagdollRestraint>& r);

protected:
    engine::Ref<engine::FixedJoint> targetFixedJoint;
    bool isDestroyed = false;
};
