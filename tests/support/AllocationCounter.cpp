#include "support/AllocationCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

// AddressSanitizer replaces malloc itself: then only operator new is counted here.
#if defined(__SANITIZE_ADDRESS__)
#define COUNT_IN_OPERATOR_NEW 1
#else
#define COUNT_IN_OPERATOR_NEW 0
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}
#endif

namespace {

std::atomic<size_t> g_allocations{0};

// Call stacks of the allocations made while a recorder runs, in fixed storage: recording must
// not allocate.
constexpr int kDepth = 24;
constexpr size_t kKept = 1 << 17;
constexpr int kDecidingFrames = 1;
struct Stack {
    void* frames[kDepth];
    int depth;
};
Stack g_stacks[kKept];
std::atomic<size_t> g_kept{0};
std::atomic<bool> g_recording{false};
thread_local bool t_recordingOne = false;

void Note() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_recording.load(std::memory_order_relaxed) || t_recordingOne) return;
    t_recordingOne = true;
    const size_t slot = g_kept.fetch_add(1, std::memory_order_relaxed);
    if (slot < kKept) g_stacks[slot].depth = backtrace(g_stacks[slot].frames, kDepth);
    t_recordingOne = false;
}

void* Allocate(std::size_t size) {
    if (COUNT_IN_OPERATOR_NEW) Note();
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (COUNT_IN_OPERATOR_NEW) Note();
    const auto a = std::max(static_cast<size_t>(alignment), sizeof(void*));
    return std::aligned_alloc(a, (std::max<size_t>(size, 1) + a - 1) / a * a);
}

// The name of the function holding `address`, demangled when it can be.
std::string FunctionAt(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname) {
        const char* file = info.dli_fname ? info.dli_fname : "?";
        const char* base = std::strrchr(file, '/');
        char offset[32] = "";
        if (info.dli_fbase)
            std::snprintf(offset, sizeof offset, " +0x%zx",
                          static_cast<size_t>(static_cast<char*>(address) -
                                              static_cast<char*>(info.dli_fbase)));
        return std::string("?? in ") + (base ? base + 1 : file) + offset;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : info.dli_sname;
}

// As FunctionAt, with the place in the function, for telling calls within it apart.
std::string PlaceAt(void* address) {
    Dl_info info{};
    const bool found = dladdr(address, &info) && info.dli_saddr;
    char offset[32] = "";
    if (found)
        std::snprintf(
            offset, sizeof offset, " +0x%zx",
            static_cast<size_t>(static_cast<char*>(address) - static_cast<char*>(info.dli_saddr)));
    return FunctionAt(address) + offset;
}

// The qualified name of a demangled function, without the return type templates print first:
// "int& std::vector<int>::emplace_back<int>(int&&)" gives "std::vector<int>::emplace_back<int>".
std::string_view QualifiedName(std::string_view name) {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth != 0) continue;
        if (c == ' ') start = i + 1;
        if (c == '(') return name.substr(start, i - start);
    }
    return name.substr(start);
}

// Frames of the counter itself, of the allocation functions and of the C++ library's containers
// (separate frames when not inlined, as under the sanitizers): the allocation is their caller's.
bool IsAllocatorFrame(const std::string& name) {
    static const char* const kOwn[] = {"(anonymous namespace)::Note",
                                       "(anonymous namespace)::Allocate",
                                       "operator new",
                                       "malloc",
                                       "calloc",
                                       "realloc",
                                       "memalign",
                                       "aligned_alloc",
                                       "posix_memalign",
                                       "std::",
                                       "__gnu_cxx::",
                                       "?? in "};
    const std::string_view qualified = QualifiedName(name);
    for (const char* own : kOwn)
        if (name.rfind(own, 0) == 0 || qualified.rfind(own, 0) == 0) return true;
    return false;
}

}  // namespace

size_t testing_support::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

testing_support::AllocationRecorder::AllocationRecorder() {
    // The unwinder loads its library on first use, which allocates: do that before counting.
    void* warm[2];
    backtrace(warm, 2);
    g_kept.store(0);
    start_ = AllocationCount();
    g_recording.store(true);
}

testing_support::AllocationRecorder::~AllocationRecorder() {
    Stop();
}

void testing_support::AllocationRecorder::Stop() {
    if (stopped_) return;
    g_recording.store(false);
    stopCount_ = AllocationCount() - start_;
    stopped_ = true;
}

size_t testing_support::AllocationRecorder::Count() const {
    return stopped_ ? stopCount_ : AllocationCount() - start_;
}

testing_support::AllocationRecorder::Verdict testing_support::AllocationRecorder::Judge(
    const std::vector<std::string_view>& allowed) const {
    Verdict verdict;
    // Equal call stacks are named once: most allocations repeat a few stacks.
    const size_t kept = std::min(g_kept.load(), kKept);
    std::map<std::vector<void*>, size_t> stacks;
    for (size_t i = 0; i < kept; ++i) {
        const Stack& stack = g_stacks[i];
        ++stacks[std::vector<void*>(stack.frames, stack.frames + stack.depth)];
    }
    std::map<std::string, size_t> unexpected;
    for (const auto& [frames, count] : stacks) {
        std::string where;
        bool isAllowed = false;
        int shown = 0;
        for (void* frame : frames) {
            std::string name = FunctionAt(frame);
            if (shown == 0 && IsAllocatorFrame(name)) continue;
            // Only the allocating function decides: a caller further out (contact delivery,
            // say) does not make a game callback's allocation allowed.
            if (shown < kDecidingFrames)
                for (std::string_view a : allowed) isAllowed |= name.find(a) != std::string::npos;
            if (shown++ < 8) where += "    " + PlaceAt(frame) + "\n";
        }
        if (isAllowed) {
            verdict.allowed += count;
        } else {
            verdict.unexpected += count;
            unexpected[where] += count;
        }
    }
    // Those made beyond the kept stacks cannot be told apart: they count as unexpected.
    const size_t unseen = Count() > kept ? Count() - kept : 0;
    verdict.unexpected += unseen;
    std::vector<std::pair<size_t, std::string>> byCount;
    for (const auto& [where, count] : unexpected) byCount.emplace_back(count, where);
    std::sort(byCount.begin(), byCount.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [count, where] : byCount)
        verdict.report += std::to_string(count) + " allocation(s) from\n" + where;
    if (unseen > 0) verdict.report += std::to_string(unseen) + " more, not recorded\n";
    return verdict;
}

// Replacing the global allocation functions lets tests check that steady frames allocate nothing.
void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The nothrow forms too (std::stable_sort uses them): every delete below frees with free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

#if !COUNT_IN_OPERATOR_NEW
// The C allocation functions, for every library of the process; glibc's own do the work.
extern "C" void* malloc(size_t size) noexcept {
    Note();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept {
    Note();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) noexcept {
    // Shrinking, or growing within the block it has, takes no new memory.
    if (!p || size > malloc_usable_size(p)) Note();
    return __libc_realloc(p, size);
}
extern "C" void* memalign(size_t alignment, size_t size) noexcept {
    Note();
    return __libc_memalign(alignment, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Note();
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
#endif
