/*
 * Stores one callable of any fitting type behind a fixed signature, either inside the object or on
 * the heap. The constructor picks the place and sets ops_ to a static table of functions for that
 * type; calls, moves and destruction then go through the table without knowing the type. A null
 * ops_ means empty, and storage_ holds a live object only while ops_ is set.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::tween {

template <class Signature>
class TweenCallback;

/// A callable a tween keeps (completion, kill, liveness, sequence callbacks): like std::function
/// but move-only, holding callables of up to kInlineBytes in place, so that the small lambdas
/// game code hands over (a few references and numbers) take no heap memory.
template <class R, class... Args>
class TweenCallback<R(Args...)> {
public:
    static constexpr std::size_t kInlineBytes = 48;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    // The first constraint keeps this template from taking over construction from another
    // TweenCallback.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TweenCallback> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) TweenCallback(F&& f) {
        using Stored = std::decay_t<F>;
        // An empty std::function or a null function pointer makes an empty callback.
        if constexpr (std::is_constructible_v<bool, const Stored&>) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (FitsInline<Stored>()) {
            ::new (storage_) Stored(std::forward<F>(f));
            ops_ = &kInlineOps<Stored>;
        } else {
            ::new (storage_) Stored*(new Stored(std::forward<F>(f)));
            ops_ = &kHeapOps<Stored>;
        }
    }
    TweenCallback(TweenCallback&& other) noexcept { TakeFrom(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        // Without this test, a self-move would destroy the callable before taking it.
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Needs a non-empty callback, since ops_ is followed unchecked. The cast lets a callable
    // change its own state through a const callback.
    R operator()(Args... args) const {
        return ops_->call(const_cast<std::byte*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* storage, Args&&... args);
        void (*move)(void* from, void* to);  // constructs at `to`, destroys at `from`
        void (*destroy)(void* storage);
    };

    // Moving a TweenCallback is noexcept, so a type whose move may throw goes to the heap, where
    // only a pointer moves. By size, 48 bytes still fit and 56 do not.
    template <class F>
    static constexpr bool FitsInline() {
        return sizeof(F) <= kInlineBytes && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

    template <class F>
    static constexpr Ops kInlineOps = {
        [](void* s, Args&&... args) -> R {
            return (*static_cast<F*>(s))(std::forward<Args>(args)...);
        },
        [](void* from, void* to) {
            ::new (to) F(std::move(*static_cast<F*>(from)));
            static_cast<F*>(from)->~F();
        },
        [](void* s) { static_cast<F*>(s)->~F(); }};

    // Here the storage holds just an owning pointer: a move copies it, and destroy deletes what it
    // points to.
    template <class F>
    static constexpr Ops kHeapOps = {
        [](void* s, Args&&... args) -> R {
            return (**static_cast<F**>(s))(std::forward<Args>(args)...);
        },
        [](void* from, void* to) { ::new (to) F*(*static_cast<F**>(from)); },
        [](void* s) { delete *static_cast<F**>(s); }};

    // Expects this callback to be empty, as a callable already held would be overwritten without
    // being destroyed.
    void TakeFrom(TweenCallback& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() {
        // Cleared before destroying, so a callable whose destructor gets back here finds the
        // callback already empty.
        if (const Ops* ops = std::exchange(ops_, nullptr)) ops->destroy(storage_);
    }

    alignas(std::max_align_t) std::byte storage_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace engine::tween
