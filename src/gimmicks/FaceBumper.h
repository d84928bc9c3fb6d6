#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "humans/Face.h"
#include "math/ColorRGBA.h"
#include "math/Easing.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/tween/Tween.h"

/// A bumper with a face that takes damage. Every ball that hits it is kicked away; each hit
/// makes it grow, shifts its colours towards the damaged palette and plays a shock (shocked
/// face, shake, blinking glow). One hit before the end it turns sad and trembles; the last hit
/// makes it explode. When idle it turns to the nearest ball in its trigger area, or the camera.
class FaceBumper : public GimmickBase, public IBallPusher {
public:
    static constexpr std::string_view BASE_COLOR_PROPERTY = "_BaseColor";
    static constexpr std::string_view EMISSION_COLOR_PROPERTY = "_EmissionColor";

    engine::Ref<Face> face;
    int32_t damageCount = 0;
    int32_t maxDamageCount = 5;
    float damageScaleFactor = 1.1f;
    float shockDuration = 0.5f;
    float shockStrength = 0.5f;
    float ballBounceForce = 10;
    std::shared_ptr<engine::ObjectTemplate> explosionTemplate;
    std::shared_ptr<engine::Material> materialTemplate;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    math::ColorRGBA damagedBaseColor{1, 1, 1, 1};
    math::ColorRGBA damagedEmissionColor{1, 0.031f, 0, 1};
    math::ColorRGBA damageBlinkEmissionColor{1, 1, 1, 1};
    int32_t blinkCount = 4;
    math::Ease blinkEase = math::Ease::Flash;
    engine::Ref<engine::AudioSource> shockAudioSource;

    static void Reflect(engine::Reflector<FaceBumper>& r);

    void ManualStart() override;
    void ManualUpdate() override;
    void HandleContactBegin(const engine::Collision2D& other) override;
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;
    void HandleTriggerEnter(engine::Collider2D* other) override;
    void HandleTriggerExit(engine::Collider2D* other) override;

    bool IsDestroyed() const { return damageCount >= maxDamageCount; }
    bool IsAnimating() const { return isAnimating; }
    /// Trembling without pause, one hit away from breaking.
    bool IsDesperate() const { return static_cast<bool>(desperateShake_); }
    /// Balls inside the trigger area, in order of entry.
    const std::vector<engine::Ref<BallBase>>& TriggeredBalls() const { return triggeredBalls; }
    /// The private copy of `materialTemplate` every renderer shows; null before start.
    const std::shared_ptr<engine::Material>& MaterialInstance() const { return materialInstance; }
    math::ColorRGBA CurrentEmissionColor() const { return currentEmissionColor; }

protected:
    void OnDestroy() override;

private:
    /// damageCount / maxDamageCount; a bumper that breaks on any hit reads as fully damaged.
    float damageRatio() const;
    void setColor();
    void shakeWithDesperate();
    void explode();
    void blink();
    engine::Routine coDameged();
    /// Turns part of the way towards `target`; a target at the bumper's centre keeps its turn.
    void turnTowards(math::Vec3 target, float fraction);
    /// The nearest ball in reach (plus its offset), else the main camera; none without either.
    std::optional<math::Vec3> lookTarget();
    void makeMaterialInstance();
    void warnAboutMissingReferences() const;

    std::vector<engine::Ref<BallBase>> triggeredBalls;
    std::shared_ptr<engine::Material> materialInstance;
    math::ColorRGBA defaultBaseColor;
    math::ColorRGBA defaultEmissionColor;
    math::ColorRGBA currentEmissionColor;
    engine::tween::Tween desperateShake_;
    engine::tween::Tween hitShake_;
};
