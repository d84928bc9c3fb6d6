#pragma once

#include <cstdint>
#include <functional>

#include "math/Easing.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenCallback.h"
#include "platform/tween/ValueKind.h"

namespace engine {
class Object;
}

namespace engine::tween {

/// A handle to a running tween. It reads as inactive once the tween has completed or been
/// killed, and every call on an inactive handle does nothing. Setters return the handle so that
/// settings chain: `tween::To(...).SetEase(Ease::InOutQuad).SetLoops(-1)`.
class Tween {
public:
    Tween() = default;

    /// True while the tween exists: not yet completed and not killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    /// Easing curve; the parameters are those of math::Evaluate.
    Tween SetEase(math::Ease ease, float amount = math::kDefaultOvershoot, float period = 0) const;
    /// Seconds to wait before the tween starts; counted once, not per loop.
    Tween SetDelay(float seconds) const;
    /// Number of loops, -1 for endless.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// The end value is an offset from the start value (for rotations: a turn after it).
    Tween SetRelative(bool relative = true) const;
    /// Rounds every component of the value to whole numbers.
    Tween SetSnapping(bool snapping = true) const;
    /// Advances by real time, ignoring the time scale.
    Tween SetUnscaledTime(bool unscaled = true) const;
    /// The object the tween animates. Once it is destroyed the tween is killed quietly, without
    /// running any callback, since those may reach into it.
    Tween SetTarget(const Object* target) const;
    /// As SetTarget, for what is not an engine object: killed quietly once `isAlive` is false.
    Tween SetAliveWhile(TweenCallback<bool()> isAlive) const;
    /// Runs once when the tween reaches its end (also through Complete()).
    Tween OnComplete(TweenCallback<void()> action) const;
    /// Runs once when the tween ends for any reason but the death of its target (or of what
    /// SetAliveWhile watches).
    Tween OnKill(TweenCallback<void()> action) const;

    /// Starts from `start` instead of the value the tween finds; `applyNow` sets it at once.
    template <class T>
    Tween From(T start, bool applyNow = true) const {
        SetFrom(ValueKindOf<T>::kind, &start, applyNow);
        return *this;
    }

    /// Ends the tween; with `complete` it first jumps to its end and runs OnComplete.
    void Kill(bool complete = false) const;
    /// Jumps to the end (of the current loop when endless), runs OnComplete and ends the tween.
    void Complete() const { Kill(true); }

    /// Length of one loop in seconds (a sequence's once it has started or been filled).
    float Duration() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    void SetFrom(ValueKind kind, const void* value, bool applyNow) const;

    uint32_t manager_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: no tween
};

/// Kills every tween and sequence given `target` with SetTarget (those inside sequences go with
/// their sequence); returns how many.
int KillTweensOf(const Object* target, bool complete = false);

}  // namespace engine::tween
