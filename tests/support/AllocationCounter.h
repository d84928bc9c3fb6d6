#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// Counts heap allocations of the whole test program: operator new, and malloc, calloc, realloc
/// and the aligned forms as every library calls them (Box2D, Bullet, SDL, the C++ library), on
/// every thread. Under AddressSanitizer, which owns malloc, only operator new is counted.
size_t AllocationCount();

/// Allocations made while it lived.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    size_t Count() const { return AllocationCount() - start_; }

private:
    size_t start_;
};

/// Allocations made while it lives, each with the call stack that made it, so that a failing
/// test names where they come from. One at a time.
class AllocationRecorder {
public:
    AllocationRecorder();
    ~AllocationRecorder();
    AllocationRecorder(const AllocationRecorder&) = delete;
    AllocationRecorder& operator=(const AllocationRecorder&) = delete;

    /// Stops recording; later allocations are not kept.
    void Stop();
    size_t Count() const;

    /// The recorded allocations made by none of the functions named in `allowed` (parts of
    /// demangled names, matched against the allocating function: the first caller outside the
    /// allocation functions and the C++ library), with how many of the others there were.
    struct Verdict {
        size_t allowed = 0;
        size_t unexpected = 0;
        std::string report;  // the unexpected ones, grouped by call stack, commonest first
    };
    Verdict Judge(const std::vector<std::string_view>& allowed) const;

private:
    size_t start_;
    bool stopped_ = false;
    size_t stopCount_ = 0;
};

}  // namespace testing_support
