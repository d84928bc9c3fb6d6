#include "humans/HumanPoseKinds.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_Bob, HumanBase)
ENGINE_REGISTER_COMPONENT(Human_Carl, HumanBase)
ENGINE_REGISTER_COMPONENT(Human_Doug, HumanBase)
