/*
 * Keeps the render system's set of lights in step with which ones are enabled, and names the
 * fields that reflection sees. Enabling adds the light if an engine exists; disabling does nothing
 * when the engine or render system is absent.
 */
#include "platform/render/Light.h"

#include "platform/core/EngineCore.h"
#include "platform/render/RenderSystem.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void Light::Reflect(Reflector<Light>& r) {
    r.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("skyColor", &Light::skyColor);
    r.Field("groundColor", &Light::groundColor).Field("ambientIntensity", &Light::ambientIntensity);
}

void Light::OnEnable() {
    if (EngineCore* engine = EngineCore::Current()) engine->System<RenderSystem>().AddLight(this);
}

void Light::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->RemoveLight(this);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Light, engine::Component)
