#include "humans/StageCollider.h"

#include "balls/BallBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(StageCollider, engine::Component)

namespace {
BallBase* BallOf(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    return other ? other->GetComponent<BallBase>() : nullptr;
}
}  // namespace

void StageCollider::Reflect(engine::Reflector<StageCollider>& r) {
    r.Field("resetTime", &StageCollider::resetTime).Field("timer", &StageCollider::timer);
}

void StageCollider::OnCollisionStay(const engine::Collision& collision) {
    BallBase* ball = BallOf(collision);
    // A ball waiting in the cannon's magazine may sit against a wall: it is not stuck there.
    if (!ball || ball->IsQueued) return;
    timer += engine::Time::deltaTime();
    if (timer > resetTime) {
        ball->ResetPosition();
        timer = 0;
        return;
    }
    // Each ball keeps its own count too: with several balls on a piece the shared count keeps
    // starting again, and a ball could roll along it for as long as others bounce about.
    ball->TouchingScenery(resetTime);
}

void StageCollider::OnCollisionExit(const engine::Collision& collision) {
    if (BallBase* ball = BallOf(collision)) {
        timer = 0;
        ball->LeftScenery();
    }
}
