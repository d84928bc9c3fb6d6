/*
 * Replaces the plain global new and delete with malloc and free, raising one shared atomic tally
 * per allocation and leaving it alone on a free.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gAllocations{0};

}  // namespace

size_t bench::AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

// Out of line, so the optimiser pairs every allocation with the matching free below.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request asks for 1, since malloc(0) may return null, which would throw here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Counted once, by the operator it forwards to; counting here too would double it.
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
