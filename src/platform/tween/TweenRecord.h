#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "math/Easing.h"
#include "platform/core/Object.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenCallback.h"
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

/// What a tween calls back: kept apart from its record, which a frame's pass reads.
struct TweenCallbacks {
    TweenCallback<bool()> aliveWhile;  // once false the tween dies quietly (not engine objects)
    TweenCallback<void()> onComplete;
    TweenCallback<void()> onKill;
};

/// One tween's timing and state, kept by the manager in stable storage: two cache lines, the
/// fields a step reads, then a small driver.
struct alignas(64) TweenRecord {
    float duration = 0;
    float loopTime = 0;
    float delay = 0;
    float delayElapsed = 0;
    int loops = 1;  // -1: endless
    int loopIndex = 0;
    math::Ease ease = math::Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    // Started, not ending, not nested and not watched: the frame's pass steps it without asking
    // more. Whatever sets one of those four calls RefreshAlone().
    bool alone = false;
    bool unscaled = false;     // runs on real time, ignoring the time scale
    bool started : 1 = false;  // start values have been read
    bool ending : 1 = false;   // killed or finished; released after the frame's pass
    bool nested : 1 = false;   // owned by a sequence, driven only by it
    bool watched : 1 = false;  // an `aliveWhile` callback is set
    bool inUse : 1 = false;
    bool completed : 1 = false;
    bool stepped : 1 = false;       // has moved at least once (zero-length endless loops do)
    bool driverInline : 1 = false;  // the driver lives in `inlineDriver`
    bool sequence : 1 = false;      // the driver is a sequence's, reused by the next sequence
    uint8_t driverClass = 0;        // otherwise its size class in the manager's spare drivers
    uint32_t index = 0;             // its place in the manager's storage
    float overshoot = math::kDefaultOvershoot;
    float period = 0;
    uint32_t generation = 1;
    TweenDriver* driver = nullptr;  // owned by the record: in `inlineDriver` or on the heap
    ObjectHandle target;            // the object animated; once it is gone the tween dies quietly

    void RefreshAlone() { alone = started && !ending && !nested && !watched; }

    // Small drivers live in the line after the hot fields.
    static constexpr size_t kInlineDriverSize = 64;
    alignas(16) std::byte inlineDriver[kInlineDriverSize];
};
static_assert(sizeof(TweenRecord) == 128, "a record is two cache lines");

}  // namespace engine::tween
