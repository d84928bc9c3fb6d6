/*
 * Hands the tween manager both the scaled and the real frame time once per frame.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Time.h"

namespace engine::tween {

void TweenSystem::AfterRoutines() {
    manager_.Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

}  // namespace engine::tween
