#pragma once

#include <cstddef>

namespace testing_support {

/// Counts heap allocations made through operator new in this test program.
size_t AllocationCount();

/// Allocations made while it lived.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    size_t Count() const { return AllocationCount() - start_; }

private:
    size_t start_;
};

}  // namespace testing_support
