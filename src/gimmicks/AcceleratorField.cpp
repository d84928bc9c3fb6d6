/*
 * Launches a ball that enters the trigger and shows on the renderers that it did. Entering plays
 * the sound, stops the ball, applies the impulse and puts on the triggered material; leaving only
 * starts a countdown, which ManualUpdate runs down before the default material returns. The launch
 * is worked out in PushFor alone, so its answer to a caller and the impulse the ball receives
 * agree.
 */
#include "gimmicks/AcceleratorField.h"

#include <string>

#include "balls/BallBase.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(AcceleratorField, GimmickBase)

void AcceleratorField::Reflect(engine::Reflector<AcceleratorField>& r) {
    r.Field("forceMultiplier", &AcceleratorField::forceMultiplier)
        .Field("fieldRenderers", &AcceleratorField::fieldRenderers)
        .Field("defaultMaterial", &AcceleratorField::defaultMaterial)
        .Field("triggeredMaterial", &AcceleratorField::triggeredMaterial)
        .Field("animationFinishDelay", &AcceleratorField::animationFinishDelay)
        .Field("shockAudioSource", &AcceleratorField::shockAudioSource)
        .Field("animationFinishTimer", &AcceleratorField::animationFinishTimer);
}

void AcceleratorField::ManualStart() {
    GimmickBase::ManualStart();
    warnAboutMissingReferences();
}

void AcceleratorField::warnAboutMissingReferences() const {
    int missingRenderers = 0;
    for (const auto& renderer : fieldRenderers)
        if (!renderer) ++missingRenderers;
    // An empty list has no missing entries to count, so it needs a message of its own.
    if (fieldRenderers.empty())
        engine::Log::Warning("AcceleratorField \"{}\": no fieldRenderers; it launches balls unlit",
                             gameObject()->name());
    else if (missingRenderers > 0)
        engine::Log::Warning(
            "AcceleratorField \"{}\": {} of {} fieldRenderers missing; they are skipped",
            gameObject()->name(), missingRenderers, fieldRenderers.size());
    engine::MissingFields missing;
    missing.Note(defaultMaterial != nullptr, "defaultMaterial")
        .Note(triggeredMaterial != nullptr, "triggeredMaterial")
        .Note(static_cast<bool>(shockAudioSource), "shockAudioSource");
    if (!missing.empty())
        engine::Log::Warning("AcceleratorField \"{}\": no {}; it launches balls without them",
                             gameObject()->name(), missing.names());
}

void AcceleratorField::ManualUpdate() {
    if (!isAnimating) return;
    animationFinishTimer -= engine::Time::deltaTime();
    // With a delay of 0.8 and frames of 0.25 s the timer reads 0.55, 0.3, 0.05 and -0.2, so the
    // fourth update puts the field to rest. A delay of 0 does so on the first.
    if (animationFinishTimer > 0) return;
    setMaterial(defaultMaterial);
    isAnimating = false;
}

void AcceleratorField::HandleTriggerEnter(engine::Collider2D* other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    if (engine::AudioSource* sound = shockAudioSource.get()) sound->Play();
    // Dereferenced without a check because PushFor is empty only for touches other than
    // TriggerEnter. It ignores the position and the velocity, hence the empty velocity here.
    BallPush launch = *PushFor(BallTouch::TriggerEnter, ball->transform()->position(), {});
    if (engine::Rigidbody2D* body = ball->RB2D()) {
        // Cleared before the impulse, which adds to the motion the ball has: the launch then
        // doesn't depend on how the ball came in. In the other order the launch itself could be
        // wiped out.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    ball->AddForce({launch.impulse.x, launch.impulse.y, 0}, engine::ForceMode2D::Impulse);
    setMaterial(triggeredMaterial);
}

std::optional<BallPush> AcceleratorField::PushFor(BallTouch touch, math::Vec3 /*ballPosition*/,
                                                  math::Vec2 /*ballVelocity*/) const {
    if (touch != BallTouch::TriggerEnter) return std::nullopt;
    // An upright field with a multiplier of 5 gives the impulse (0, 5); turned a quarter
    // counter-clockwise it gives (-5, 0). The z part is dropped below, so a field tilted out of
    // the plane launches more weakly.
    math::Vec3 launch = transform()->up() * forceMultiplier;
    BallPush push;
    push.stopFirst = true;
    push.impulse = {launch.x, launch.y};
    return push;
}

void AcceleratorField::HandleTriggerExit(engine::Collider2D* other) {
    if (!BallOf(other)) return;
    isAnimating = true;
    // Each exit starts the full delay again, so a second ball leaving during the countdown puts
    // off the return to rest.
    animationFinishTimer = animationFinishDelay;
}

void AcceleratorField::setMaterial(const std::shared_ptr<engine::Material>& material) {
    // Without the material configured the renderers keep what they show.
    if (!material) return;
    for (const auto& entry : fieldRenderers)
        if (engine::Renderer* renderer = entry.get()) renderer->SetSharedMaterial(material);
}
