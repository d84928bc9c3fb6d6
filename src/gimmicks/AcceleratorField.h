#pragma once

#include <memory>
#include <vector>

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/serialize/ReflectFwd.h"

/// Stops a ball that enters and launches it along the field's own up axis. The field lights up
/// while balls pass and goes back to rest a delay after the last one has left.
class AcceleratorField : public GimmickBase, public IBallPusher {
public:
    float forceMultiplier = 1;
    std::vector<engine::Ref<engine::Renderer>> fieldRenderers;
    std::shared_ptr<engine::Material> defaultMaterial;
    std::shared_ptr<engine::Material> triggeredMaterial;
    float animationFinishDelay = 0.8f;
    engine::Ref<engine::AudioSource> shockAudioSource;
    float animationFinishTimer = 0;

    static void Reflect(engine::Reflector<AcceleratorField>& r);

    void ManualStart() override;
    void ManualUpdate() override;
    void HandleTriggerEnter(engine::Collider2D* other) override;
    void HandleTriggerExit(engine::Collider2D* other) override;
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

    /// Lit and counting down towards rest.
    bool IsLit() const { return isAnimating; }

private:
    void setMaterial(const std::shared_ptr<engine::Material>& material);
    void warnAboutMissingReferences() const;
};
