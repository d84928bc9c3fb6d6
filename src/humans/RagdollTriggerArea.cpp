/*
 * Turns ball contacts with a 2D trigger into reactions of the referenced character: each stay
 * callback hands over the ball's current position, and the exit callback resets the reaction.
 * Colliders whose object carries no BallBase are ignored.
 */
#include "humans/RagdollTriggerArea.h"

#include "balls/BallBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(RagdollTriggerArea, engine::Component)

namespace {
engine::GameObject* BallObject(const engine::Collider2D* other) {
    engine::GameObject* o = other ? other->gameObject() : nullptr;
    return o && o->GetComponent<BallBase>() ? o : nullptr;
}
}  // namespace

void RagdollTriggerArea::Reflect(engine::Reflector<RagdollTriggerArea>& r) {
    r.Field("human", &RagdollTriggerArea::human);
}

void RagdollTriggerArea::Start() {
    if (!human)
        engine::Log::Warning(
            "RagdollTriggerArea \"{}\": no character set; balls nearby draw no look", name());
}

void RagdollTriggerArea::OnTriggerStay2D(engine::Collider2D* other) {
    engine::GameObject* ball = BallObject(other);
    HumanBase* character = human.get();
    if (ball && character) character->HeadLookAt(ball->transform()->position());
}

// With two balls inside, the first to leave resets the reaction, and the next stay callback for
// the other calls HeadLookAt again.
void RagdollTriggerArea::OnTriggerExit2D(engine::Collider2D* other) {
    HumanBase* character = human.get();
    if (BallObject(other) && character) character->ResetReaction();
}
