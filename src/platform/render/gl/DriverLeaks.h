#pragma once

// Mesa keeps a few allocations of its own until the process ends, from code it has unloaded by
// then (so leak reports cannot name it). Sanitizer builds ignore what is allocated while a
// driver is opened, set up or closed; other builds compile this away.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
namespace engine {
using DriverAllocations = __lsan::ScopedDisabler;
}
#else
namespace engine {
struct DriverAllocations {};
}  // namespace engine
#endif
