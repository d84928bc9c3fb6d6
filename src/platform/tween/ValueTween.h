#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueDriver.h"
#include "platform/tween/ValueKind.h"

namespace engine::tween {

/// The manager new tweens go to; logs an error when there is none.
TweenManager* ManagerForNewTween();
/// Logs that a tween was asked for without a getter or setter.
void RefuseTweenWithoutAccessors();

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
    bool missing = false;
    if constexpr (std::is_constructible_v<bool, const Getter&>) missing |= !getter;
    if constexpr (std::is_constructible_v<bool, const Setter&>) missing |= !setter;
    if (missing) {
        RefuseTweenWithoutAccessors();
        return {};
    }
    TweenManager* manager = ManagerForNewTween();
    if (!manager) return {};
    return manager->Emplace<ValueDriver<T, Getter, Setter>>(
        duration, math::Ease::OutQuad, std::move(getter), std::move(setter), end);
}

/// Tweens a colour to `end`.
Tween Color(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
            math::ColorRGBA end, float duration);
/// Tweens only the alpha of a colour, leaving r, g and b as they are at each step.
Tween Fade(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
           float endAlpha, float duration);

}  // namespace engine::tween
