#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "math/Easing.h"
#include "platform/core/Object.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/ValueKind.h"

namespace engine::tween {

struct TweenRecord;

/// What a tween animates: reads its start when it begins and sets the value as time goes on.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// Reads the start values; false when a start or end value is not a finite number.
    virtual bool Start(TweenRecord& self) = 0;
    /// Sets the value for eased progress `eased` (0 start, 1 end) of the loop `self.loopIndex`.
    virtual void Apply(TweenRecord& self, float eased) = 0;
    /// The tween has ended; `quiet` when no callbacks may run.
    virtual void End(bool /*quiet*/) {}

    /// Start value given by the caller (of value kind `kind`); false when the kinds differ.
    virtual bool SetFrom(ValueKind /*kind*/, const void* /*value*/, bool /*applyNow*/) {
        return false;
    }
    virtual void SetRelative(bool /*relative*/) {}
    virtual void SetSnapping(bool /*snapping*/) {}
};

/// One tween's timing and state, kept by the manager in stable storage.
struct alignas(128) TweenRecord {
    // Read every frame: kept together in the first cache line.
    float duration = 0;
    float loopTime = 0;
    float delay = 0;
    float delayElapsed = 0;
    int loops = 1;  // -1: endless
    int loopIndex = 0;
    math::Ease ease = math::Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool inUse = false;
    bool started = false;  // start values have been read
    bool ending = false;   // killed or finished; released after the frame's pass
    bool completed = false;
    bool nested = false;        // owned by a sequence, driven only by it
    bool unscaled = false;      // runs on real time, ignoring the time scale
    bool stepped = false;       // has moved at least once (zero-length endless loops count on it)
    bool watched = false;       // `aliveWhile` is set
    bool driverInline = false;  // the driver lives in `inlineDriver`
    float overshoot = math::kDefaultOvershoot;
    float period = 0;
    TweenDriver* driver = nullptr;  // owned by the record: in `inlineDriver` or on the heap

    bool TargetGone() const {
        return (target.generation != 0 && !Object::IsAlive(target)) || (watched && !aliveWhile());
    }

    ObjectHandle target;  // the object animated; once it is gone the tween dies quietly

    // Small drivers live in the line after the hot fields: a step reads two neighbouring lines.
    static constexpr size_t kInlineDriverSize = 64;
    alignas(16) std::byte inlineDriver[kInlineDriverSize];

    uint32_t generation = 1;
    std::function<bool()> aliveWhile;  // likewise, for what is not an engine object
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

}  // namespace engine::tween
