#pragma once

#include "math/ColorRGBA.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// The sun: a directional light shining along its transform's forward, with the sky light that
/// fills the shadows (a soft blend from `groundColor` below to `skyColor` above). The brightest
/// enabled light lights the scene; without one a soft default sun does.
class Light : public Component {
public:
    math::ColorRGBA color{1.f, 0.97f, 0.92f, 1};
    float intensity = 1;
    math::ColorRGBA skyColor{0.78f, 0.86f, 1.f, 1};
    math::ColorRGBA groundColor{0.55f, 0.5f, 0.6f, 1};
    float ambientIntensity = 1;

    static void Reflect(Reflector<Light>& r);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
