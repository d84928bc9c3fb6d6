/*
 * Registers both stage markers by type, Stage_Temp under its base StageBase.
 */
#include "humans/StageBase.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(StageBase, engine::Component)
ENGINE_REGISTER_COMPONENT(Stage_Temp, StageBase)
