#pragma once

#include "humans/ColliderPointType.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

/// A named point on the 3D ragdoll that the 2D outline copies every physics step.
class ColliderPointSender : public engine::Component {
public:
    ColliderPointType RagdollPointType() const { return ragdollPointType; }
    void SetRagdollPointType(ColliderPointType type) { ragdollPointType = type; }

    static void Reflect(engine::Reflector<ColliderPointSender>& r);

private:
    ColliderPointType ragdollPointType = ColliderPointType::Head_Ear_Left;
};
