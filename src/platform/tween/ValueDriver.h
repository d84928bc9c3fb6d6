#pragma once

#include <cstring>
#include <utility>

#include "platform/tween/TweenRecord.h"
#include "platform/tween/ValueBlend.h"

namespace engine::tween {

/// Drives a value of type T through a getter and a setter of any callable type, called directly
/// so that a frame's step of a value tween makes one indirect call.
template <class T, class Getter, class Setter>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(Getter getter, Setter setter, T end)
        : setter_(std::move(setter)), end_(end), getter_(std::move(getter)) {}

    bool Start(TweenRecord&) override {
        if (!hasFrom_) start_ = getter_();
        if (relative_) end_ = blend::Blend<T>::RelativeEnd(start_, end_);
        change_ = blend::Blend<T>::Change(start_, end_);
        return blend::Finite(start_) && blend::Finite(end_);
    }

    void Apply(TweenRecord& self, float eased) override {
        // The usual case first: within the first span of the values, not rounded.
        const bool incremental = self.loopType == LoopType::Incremental;
        if (!(snapping_ | incremental)) {
            setter_(blend::Blend<T>::At(start_, end_, change_, eased, 0));
            return;
        }
        T value =
            blend::Blend<T>::At(start_, end_, change_, eased, incremental ? self.loopIndex : 0);
        if (snapping_) value = blend::Rounded(value);
        setter_(value);
    }

    bool SetFrom(ValueKind kind, const void* value, bool applyNow) override {
        if (kind != ValueKindOf<T>::kind) return false;
        std::memcpy(&start_, value, sizeof(T));
        hasFrom_ = true;
        if (applyNow && blend::Finite(start_)) setter_(snapping_ ? blend::Rounded(start_) : start_);
        return true;
    }
    void SetRelative(bool relative) override { relative_ = relative; }
    void SetSnapping(bool snapping) override { snapping_ = snapping; }

private:
    // What every step reads comes first.
    Setter setter_;
    T start_{};
    T change_{};
    T end_;
    bool snapping_ = false;
    bool hasFrom_ = false;
    bool relative_ = false;
    Getter getter_;
};

}  // namespace engine::tween
