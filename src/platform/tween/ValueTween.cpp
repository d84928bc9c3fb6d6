#include "platform/tween/ValueTween.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/runtime/Log.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace {

using math::ColorRGBA;
using math::Quat;
using math::Vec2;
using math::Vec3;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(ColorRGBA c) {
    return Finite(c.r) && Finite(c.g) && Finite(c.b) && Finite(c.a);
}
bool Finite(Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

float Rounded(float v) {
    return std::round(v);
}
Vec2 Rounded(Vec2 v) {
    return {Rounded(v.x), Rounded(v.y)};
}
Vec3 Rounded(Vec3 v) {
    return {Rounded(v.x), Rounded(v.y), Rounded(v.z)};
}
ColorRGBA Rounded(ColorRGBA c) {
    return {Rounded(c.r), Rounded(c.g), Rounded(c.b), Rounded(c.a)};
}
Quat Rounded(Quat q) {
    return q;
}

// Linear values move by the change; `loops` whole changes are added first (incremental loops).
template <class T>
struct Blend {
    static T RelativeEnd(T start, T offset) { return start + offset; }
    static T Change(T start, T end) { return end - start; }
    static T At(T start, T /*end*/, T change, float eased, int loops) {
        if (loops == 0) return start + change * eased;
        return start + change * (static_cast<float>(loops) + eased);
    }
};

// Rotations turn the shortest way; a relative end is a turn after the start.
template <>
struct Blend<Quat> {
    static Quat RelativeEnd(Quat start, Quat offset) { return start * offset; }
    static Quat Change(Quat start, Quat end) { return Quat::Inverse(start) * end; }
    static Quat At(Quat start, Quat end, Quat change, float eased, int loops) {
        if (loops == 0) return Quat::SlerpUnclamped(start, end, eased);
        float degrees;
        Vec3 axis;
        change.ToAngleAxis(degrees, axis);
        return start * Quat::AngleAxis(degrees * (static_cast<float>(loops) + eased), axis);
    }
};

template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    bool Start(TweenRecord&) override {
        if (!hasFrom_) start_ = getter_ ? getter_() : T{};
        if (relative_) end_ = Blend<T>::RelativeEnd(start_, end_);
        change_ = Blend<T>::Change(start_, end_);
        return Finite(start_) && Finite(end_);
    }

    void Apply(TweenRecord& self, float eased) override {
        const int loops = self.loopType == LoopType::Incremental ? self.loopIndex : 0;
        T value = Blend<T>::At(start_, end_, change_, eased, loops);
        if (snapping_) value = Rounded(value);
        setter_(value);
    }

    bool SetFrom(ValueKind kind, const void* value, bool applyNow) override {
        if (kind != ValueKindOf<T>::kind) return false;
        std::memcpy(&start_, value, sizeof(T));
        hasFrom_ = true;
        if (applyNow && Finite(start_)) setter_(snapping_ ? Rounded(start_) : start_);
        return true;
    }
    void SetRelative(bool relative) override { relative_ = relative; }
    void SetSnapping(bool snapping) override { snapping_ = snapping; }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    T change_{};
    bool hasFrom_ = false;
    bool relative_ = false;
    bool snapping_ = false;
};

}  // namespace

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                     float duration) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        Log::Error("No tween manager is running; the tween is not made");
        return {};
    }
    if (!setter) {
        Log::Error("A tween needs a setter; the tween is not made");
        return {};
    }
    auto driver = std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end);
    return manager->Add(std::move(driver), duration, math::Ease::OutQuad);
}

template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float,
                                     float);
template Tween MakeValueTween<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween MakeValueTween<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween MakeValueTween<ColorRGBA>(std::function<ColorRGBA()>, std::function<void(ColorRGBA)>,
                                         ColorRGBA, float);
template Tween MakeValueTween<Quat>(std::function<Quat()>, std::function<void(Quat)>, Quat, float);

Tween Color(std::function<ColorRGBA()> getter, std::function<void(ColorRGBA)> setter, ColorRGBA end,
            float duration) {
    return MakeValueTween<ColorRGBA>(std::move(getter), std::move(setter), end, duration);
}

Tween Fade(std::function<ColorRGBA()> getter, std::function<void(ColorRGBA)> setter, float endAlpha,
           float duration) {
    if (!getter || !setter) {
        Log::Error("A fade needs a getter and a setter; the tween is not made");
        return {};
    }
    auto readAlpha = [getter] { return getter().a; };
    auto writeAlpha = [getter = std::move(getter), setter = std::move(setter)](float alpha) {
        ColorRGBA c = getter();
        c.a = alpha;
        setter(c);
    };
    return MakeValueTween<float>(std::move(readAlpha), std::move(writeAlpha), endAlpha, duration);
}

}  // namespace engine::tween
