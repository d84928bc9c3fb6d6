#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/ValueDriver.h"
#include "platform/tween/ValueKind.h"

namespace engine::tween {

/// Adds a tween driven by `driver` to the current manager; logs an error and returns an
/// inactive handle when there is none.
Tween AddTween(std::unique_ptr<TweenDriver> driver, float duration);

template <class Getter>
using TweenedValue = std::decay_t<std::invoke_result_t<Getter&>>;

/// Tweens whatever `getter` reads and `setter` writes to `end` over `duration` seconds: a float,
/// Vec2, Vec3, ColorRGBA or Quat, as the getter returns. The start is read when the tween
/// starts; quaternions turn the shortest way. The default ease is quadratic ease-out. When the
/// getter or setter reaches into an object, give the tween that object with SetTarget.
template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, std::type_identity_t<TweenedValue<Getter>> end,
         float duration) {
    using T = TweenedValue<Getter>;
    static_assert(std::is_invocable_v<Setter&, T>, "the setter must take the getter's type");
    (void)ValueKindOf<T>::kind;  // one of the tweenable types
    if constexpr (std::is_constructible_v<bool, const Getter&>) {
        if (!static_cast<bool>(getter)) return AddTween(nullptr, duration);
    }
    if constexpr (std::is_constructible_v<bool, const Setter&>) {
        if (!static_cast<bool>(setter)) return AddTween(nullptr, duration);
    }
    return AddTween(
        std::make_unique<ValueDriver<T, Getter, Setter>>(std::move(getter), std::move(setter), end),
        duration);
}

/// Tweens a colour to `end`.
Tween Color(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
            math::ColorRGBA end, float duration);
/// Tweens only the alpha of a colour, leaving r, g and b as they are at each step.
Tween Fade(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
           float endAlpha, float duration);

}  // namespace engine::tween
