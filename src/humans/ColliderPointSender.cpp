/*
 * Registers the component and exposes its point type, so each sender can be configured separately.
 */
#include "humans/ColliderPointSender.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(ColliderPointSender, engine::Component)

void ColliderPointSender::Reflect(engine::Reflector<ColliderPointSender>& r) {
    r.Field("ragdollPointType", &ColliderPointSender::ragdollPointType);
}
