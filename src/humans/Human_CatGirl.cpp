/*
 * Adds two things to the character with recorded poses: the configured headOffset, applied before
 * the pose is set, and a hit swell of 1.5 times the resting scale.
 */
#include "humans/Human_CatGirl.h"

#include "humans/HumanReactionSteps.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_CatGirl, HumanBase)

namespace {
constexpr float kDamagedSwell = 1.5f;
}

void Human_CatGirl::Reflect(engine::Reflector<Human_CatGirl>& r) {
    r.Field<math::Vec3>("initialHeadScale", &Human_CatGirl::initialHeadScale)
        .Field("headOffset", &Human_CatGirl::headOffset);
}

void Human_CatGirl::afterAimingHead() {
    HumanSteps::ApplyHeadOffset(head.get(), headOffset);
}

float Human_CatGirl::HitSwell() const {
    return kDamagedSwell;
}
