#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

/// Names a started routine; stays valid (reads as finished) after the routine is gone.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsRunning() const;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // Awaiting a handle waits until that routine has finished.
    bool await_ready() const noexcept { return !IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        SuspendOn(h.promise().state);
    }
    void await_resume() const noexcept {}

private:
    void SuspendOn(RoutineState* waiter) const noexcept;
};

/// A timed routine: a coroutine owned by a component and resumed by the engine. Written as a
/// function returning Routine that uses co_await with the waits below.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        // Frames are reused from one routine to the next, so routines started in play take no
        // fresh memory once as many have run at a time before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
void WaitFrames(RoutineState* s, int frames) noexcept;
void WaitSeconds(RoutineState* s, float seconds, bool realtime) noexcept;
void WaitEndOfFrame(RoutineState* s) noexcept;
}  // namespace detail

/// Waits `seconds` of game time (scaled); resumes in a later frame even for zero. Reusable.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        detail::WaitSeconds(h.promise().state, seconds, false);
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        detail::WaitSeconds(h.promise().state, seconds, true);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame, after the components' Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        detail::WaitFrames(h.promise().state, 1);
    }
    void await_resume() const noexcept {}
};

/// Resumes after this frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        detail::WaitEndOfFrame(h.promise().state);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
