#include "platform/ui/PointerInput.h"

namespace engine {

// Until the input system is part of the build, nothing points.
PointerSample ReadPrimaryPointer() { return {}; }

}  // namespace engine
