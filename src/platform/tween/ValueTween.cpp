/*
 * Holds the parts of tween creation that need no template: finding the manager, logging refusals,
 * and the colour shortcuts, which both end in To().
 */
#include "platform/tween/ValueTween.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {

using math::ColorRGBA;

TweenManager* ManagerForNewTween() {
    TweenManager* manager = TweenManager::Current();
    if (!manager) Log::Error("No tween manager is running; the tween is not made");
    return manager;
}

void RefuseTweenWithoutAccessors() {
    Log::Error("A tween needs a getter and a setter; the tween is not made");
}

Tween Color(std::function<ColorRGBA()> getter, std::function<void(ColorRGBA)> setter, ColorRGBA end,
            float duration) {
    return To(std::move(getter), std::move(setter), end, duration);
}

Tween Fade(std::function<ColorRGBA()> getter, std::function<void(ColorRGBA)> setter, float endAlpha,
           float duration) {
    // Checked here because To() would see only the lambdas below, which cannot be tested for
    // emptiness.
    if (!getter || !setter) {
        RefuseTweenWithoutAccessors();
        return {};
    }
    // Copies the getter, since the next lambda moves it away.
    auto readAlpha = [getter] { return getter().a; };
    auto writeAlpha = [getter = std::move(getter), setter = std::move(setter)](float alpha) {
        // Reads the colour afresh at each step, so changes made elsewhere to r, g and b survive.
        ColorRGBA c = getter();
        c.a = alpha;
        setter(c);
    };
    return To(std::move(readAlpha), std::move(writeAlpha), endAlpha, duration);
}

}  // namespace engine::tween
