/*
 * Registers three characters that share one field list.
 */
#include "humans/HumanPoseKinds.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_Bob, HumanBase)
ENGINE_REGISTER_COMPONENT(Human_Carl, HumanBase)
ENGINE_REGISTER_COMPONENT(Human_Doug, HumanBase)

template <class Kind>
void HumanWithPoses::ReflectKind(engine::Reflector<Kind>& r) {
    // The member is inherited, so its address is typed to the class that declares it; naming
    // math::Vec3 explicitly lets it convert to a member of Kind.
    r.template Field<math::Vec3>("initialHeadScale", &Kind::initialHeadScale);
}

void Human_Bob::Reflect(engine::Reflector<Human_Bob>& r) {
    ReflectKind(r);
}

void Human_Carl::Reflect(engine::Reflector<Human_Carl>& r) {
    ReflectKind(r);
}

void Human_Doug::Reflect(engine::Reflector<Human_Doug>& r) {
    ReflectKind(r);
}
