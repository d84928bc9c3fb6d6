#include "humans/ColliderPointReceiver.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(ColliderPointReceiver, engine::Component)
