#pragma once

#include "humans/HumanBase.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

/// A 2D trigger area around the character: it looks at a ball inside and calms down when the
/// ball leaves.
class RagdollTriggerArea : public engine::Component {
public:
    engine::Ref<HumanBase> human;

    void Start() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    static void Reflect(engine::Reflector<RagdollTriggerArea>& r);
};
