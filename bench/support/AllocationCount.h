// Every benchmark program's operator new counts its calls, so a benchmark can report how many
// allocations the measured code made.
#pragma once

#include <cstddef>

namespace bench {

/// Operator new calls of the program so far, on every thread. Take the difference around the
/// code measured.
size_t AllocationCount();

}  // namespace bench
