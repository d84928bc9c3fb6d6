/*
 * Registers the component and exposes its point type, so each receiver can be configured
 * separately.
 */
#include "humans/ColliderPointReceiver.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(ColliderPointReceiver, engine::Component)

void ColliderPointReceiver::Reflect(engine::Reflector<ColliderPointReceiver>& r) {
    r.Field("ragdollPointType", &ColliderPointReceiver::ragdollPointType);
}
