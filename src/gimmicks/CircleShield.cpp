#include "gimmicks/CircleShield.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics2d/Rigidbody2DTweens.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(CircleShield, GimmickBase)

void CircleShield::Reflect(engine::Reflector<CircleShield>& r) {
    r.Field("duration", &CircleShield::duration);
}

void CircleShield::ManualStart() {
    GimmickBase::ManualStart();
    engine::Rigidbody2D* body = gimmickRigidbody.get();
    if (!body) {
        engine::Log::Warning("CircleShield \"{}\": no gimmickRigidbody; it stays still",
                             gameObject()->name());
        return;
    }
    // An endless loop of no length would never let the frame end.
    if (!(duration > 0) || !std::isfinite(duration)) {
        engine::Log::Warning(
            "CircleShield \"{}\": duration {} is not a positive number; it stays "
            "still",
            gameObject()->name(), duration);
        return;
    }
    // A full turn from the authored angle, so that each loop starts where the last one ended.
    engine::tween::Rotate(*body, body->rotation() + 360, duration)
        .SetEase(math::Ease::Linear)
        .SetLoops(-1, engine::tween::LoopType::Restart)
        .SetTarget(this);
    turning = true;
}
