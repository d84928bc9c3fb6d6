#pragma once

#include <string>

#include "game/EffectManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// What a player hears and sees when a ball strikes this object: a short sound, louder for a
/// harder hit, and a pooled spark effect where they met. Hits closer together than `cooldown`
/// count as one, so a rattling ball does not drone.
class HitFeedback : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::string effectName;  // an effect of the scene's effect pool; empty: sound only
    float effectScale = 0.5f;
    float cooldown = 0.08f;
    float minimumSpeed = 1;     // slower touches (rolling, resting) stay quiet
    float fullVolumeSpeed = 8;  // impact speed that plays the sound at full volume

    static void Reflect(engine::Reflector<HitFeedback>& r);

protected:
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void ShowEffect(math::Vec2 at);

    engine::Ref<EffectManager> effects_;
    double lastHit_ = -1e9;
};

}  // namespace NewGame
