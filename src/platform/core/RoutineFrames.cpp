// Memory for routine frames: freed frames wait in lists by size for the next routine of about
// that size. Routines run on the main thread only.
#include <array>
#include <new>

#include "platform/core/Routine.h"

// Frames waiting in the lists are poisoned, so AddressSanitizer still sees a frame used after
// its routine ended.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FRAME_POISON(p, n) static_cast<void>(0)
#define FRAME_UNPOISON(p, n) static_cast<void>(0)
#endif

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

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (size == 0 || size > kLargestPooled) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeFrame* frame = g_free[c]) {
        FRAME_UNPOISON(frame, (c + 1) * kGrain);
        g_free[c] = frame->next;
        return frame;
    }
    return ::operator new((c + 1) * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = g_free[c];
    g_free[c] = f;
    // The list's link stays readable; the rest of the frame is off limits until it is reused.
    FRAME_POISON(reinterpret_cast<char*>(f) + sizeof(FreeFrame),
                 (c + 1) * kGrain - sizeof(FreeFrame));
}

}  // namespace engine
