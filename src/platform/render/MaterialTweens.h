#pragma once

#include <memory>
#include <string_view>

#include "math/ColorRGBA.h"
#include "platform/tween/Tween.h"

namespace engine {
class Material;
}

namespace engine::tween {

// Tweens of a material's named colour ("_BaseColor", "_EmissionColor", ...). The tween holds
// the material weakly: when its owner lets go of it (a copy destroyed with its component), the
// tween ends quietly.

Tween Color(const std::shared_ptr<Material>& material, std::string_view property,
            math::ColorRGBA end, float duration);
/// Only the alpha of the named colour.
Tween Fade(const std::shared_ptr<Material>& material, std::string_view property, float endAlpha,
           float duration);

}  // namespace engine::tween
