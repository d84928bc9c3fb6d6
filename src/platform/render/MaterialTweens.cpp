/*
 * Builds tweens that read and write one named colour of a material. Color and Fade each give To a
 * getter, a setter and an end value, then pass the result through Watched, which ties the tween's
 * life to the material's.
 */
#include "platform/render/MaterialTweens.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/tween/ValueTween.h"

namespace engine::tween {

namespace {

// The raw pointer is used only while the weak one says the material lives: the alive check runs
// before every step.
Tween Watched(Tween t, const std::shared_ptr<Material>& material) {
    // Capturing the shared pointer instead would keep the material alive for as long as the tween
    // holds the check.
    std::weak_ptr<Material> weak = material;
    return t.SetAliveWhile([weak] { return !weak.expired(); });
}

}  // namespace

Tween Color(const std::shared_ptr<Material>& material, std::string_view property,
            math::ColorRGBA end, float duration) {
    if (!material) {
        Log::Error("a colour tween was asked for without a material; the tween is not made");
        return {};
    }
    Material* m = material.get();
    // Copied, because the text behind the view may be gone by the time the lambdas run.
    std::string name(property);
    return Watched(To([m, name] { return m->GetColor(name); },
                      [m, name](math::ColorRGBA c) { m->SetColor(name, c); }, end, duration),
                   material);
}

Tween Fade(const std::shared_ptr<Material>& material, std::string_view property, float endAlpha,
           float duration) {
    if (!material) {
        Log::Error("a fade was asked for without a material; the tween is not made");
        return {};
    }
    Material* m = material.get();
    std::string name(property);
    return Watched(To([m, name] { return m->GetColor(name).a; },
                      [m, name](float a) {
                          // The colour is read again on every step, so red, green and blue changes
                          // made during the fade survive.
                          math::ColorRGBA c = m->GetColor(name);
                          c.a = a;
                          m->SetColor(name, c);
                      },
                      endAlpha, duration),
                   material);
}

}  // namespace engine::tween
