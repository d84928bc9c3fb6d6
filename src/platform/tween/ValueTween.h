#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/ValueKind.h"

namespace engine::tween {

/// A tween of a value of type T (float, Vec2, Vec3, ColorRGBA or Quat) read through `getter`
/// when it starts and written through `setter` as it runs.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                     float duration);

extern template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>,
                                            float, float);
extern template Tween MakeValueTween<math::Vec2>(std::function<math::Vec2()>,
                                                 std::function<void(math::Vec2)>, math::Vec2,
                                                 float);
extern template Tween MakeValueTween<math::Vec3>(std::function<math::Vec3()>,
                                                 std::function<void(math::Vec3)>, math::Vec3,
                                                 float);
extern template Tween MakeValueTween<math::ColorRGBA>(std::function<math::ColorRGBA()>,
                                                      std::function<void(math::ColorRGBA)>,
                                                      math::ColorRGBA, float);
extern template Tween MakeValueTween<math::Quat>(std::function<math::Quat()>,
                                                 std::function<void(math::Quat)>, math::Quat,
                                                 float);

template <class Getter>
using TweenedValue = std::decay_t<std::invoke_result_t<Getter&>>;

/// Tweens whatever `getter` reads and `setter` writes to `end` over `duration` seconds; the type
/// comes from the getter. With quaternions the turn takes the shortest way.
template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, std::type_identity_t<TweenedValue<Getter>> end,
         float duration) {
    using T = TweenedValue<Getter>;
    return MakeValueTween<T>(std::function<T()>(std::move(getter)),
                             std::function<void(T)>(std::move(setter)), end, duration);
}

/// Tweens a colour to `end`.
Tween Color(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
            math::ColorRGBA end, float duration);
/// Tweens only the alpha of a colour, leaving r, g and b as they are at each step.
Tween Fade(std::function<math::ColorRGBA()> getter, std::function<void(math::ColorRGBA)> setter,
           float endAlpha, float duration);

}  // namespace engine::tween
