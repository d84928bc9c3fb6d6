#pragma once

#include "humans/ColliderPointType.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

/// A point of the 2D outline that follows the 3D ragdoll's sender points of the same type.
class ColliderPointReceiver : public engine::Component {
public:
    ColliderPointType RagdollPointType() const { return ragdollPointType; }
    void SetRagdollPointType(ColliderPointType type) { ragdollPointType = type; }

    static void Reflect(engine::Reflector<ColliderPointReceiver>& r);

private:
    ColliderPointType ragdollPointType = ColliderPointType::Head_Ear_Left;
};
