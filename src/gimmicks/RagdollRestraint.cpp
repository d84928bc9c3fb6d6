#include "gimmicks/RagdollRestraint.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(RagdollRestraint, GimmickBase)

void RagdollRestraint::Reflect(engine::Reflector<RagdollRestraint>& r) {
    r.Field("targetFixedJoint", &RagdollRestraint::targetFixedJoint)
        .Field("isDestroyed", &RagdollRestraint::isDestroyed);
}
