/*
 * Registers Spinner in the type registry as a kind of GimmickBase.
 */
#include "gimmicks/Spinner.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Spinner, GimmickBase)
