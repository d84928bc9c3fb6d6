// Memory for routine frames: freed frames wait in lists by size for the next routine of about
// that size. Routines run on the main thread only.
#include <array>
#include <new>

#include "platform/core/Routine.h"

namespace engine {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kLargestPooled = 4096;  // larger frames come from the heap each time

struct FreeFrame {
    FreeFrame* next;
};

// Kept for the whole run: at most what the most routines ever alive at once needed.
std::array<FreeFrame*, kLargestPooled / kGrain> g_free{};

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

// AddressSanitizer should see every frame come and go.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargestPooled) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeFrame* frame = g_free[c]) {
        g_free[c] = frame->next;
        return frame;
    }
    return ::operator new((c + 1) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPooled || size == 0 || size > kLargestPooled) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_free[c];
    g_free[c] = f;
}

}  // namespace engine
