/*
 * Answers a ball's collision with a sound and an effect. OnCollisionEnter2D drops what is not a
 * ball, too slow or too soon after the last hit, then plays the clip and passes the first contact
 * point to ShowEffect. The two are independent: without a source or clip the effect still shows,
 * and without an effect manager the sound still plays.
 */
#include "game/HitFeedback.h"

#include <algorithm>

#include "balls/BallBase.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::HitFeedback, engine::Component)

namespace NewGame {

void HitFeedback::Reflect(engine::Reflector<HitFeedback>& r) {
    r.Field("audioSource", &HitFeedback::audioSource)
        .Field("effectName", &HitFeedback::effectName)
        .Field("effectScale", &HitFeedback::effectScale)
        .Field("cooldown", &HitFeedback::cooldown)
        .Field("minimumSpeed", &HitFeedback::minimumSpeed)
        .Field("fullVolumeSpeed", &HitFeedback::fullVolumeSpeed);
}

void HitFeedback::Start() {
    if (!effectName.empty()) effects_ = engine::FindObjectOfType<EffectManager>();
}

void HitFeedback::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !other->GetComponent<BallBase>()) return;
    float speed = collision.relativeVelocity().Length();
    double now = engine::Time::timeAsDouble();
    // A rejected touch leaves lastHit_ alone, so the cooldown runs from the last accepted hit: at
    // 0.08, hits at 0, 0.05 and 0.10 seconds give two sounds.
    if (speed < minimumSpeed || now - lastHit_ < cooldown) return;
    lastHit_ = now;
    if (engine::AudioSource* source = audioSource.get(); source && source->clip) {
        // With a full volume speed of 8, a hit at 4 plays at 0.5, one at 1 is raised from 0.125 to
        // 0.2, and one at 12 stays at 1.
        float loudness = fullVolumeSpeed > 0 ? std::clamp(speed / fullVolumeSpeed, 0.2f, 1.f) : 1;
        source->PlayOneShot(source->clip, loudness);
    }
    if (collision.contactCount() > 0) ShowEffect(collision.GetContact(0).point);
}

void HitFeedback::ShowEffect(math::Vec2 at) {
    EffectManager* effects = effects_.get();
    if (!effects) return;
    math::Vec3 where{at.x, at.y, transform()->position().z - 0.3f};
    if (engine::GameObject* fx = effects->SetWorld(effectName, where))
        fx->transform()->SetLocalScale(math::Vec3{1, 1, 1} * effectScale);
}

}  // namespace NewGame
