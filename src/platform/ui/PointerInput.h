#pragma once

#include "platform/ui/EventSystem.h"

namespace engine {

/// The primary pointer as the engine's input reports it this frame.
PointerSample ReadPrimaryPointer();

}  // namespace engine
