#pragma once

#include "humans/HumanBase.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ReflectFwd.h"

/// Drives the character's start, frame and physics-step operations, and spins a transform
/// endlessly about z.
class RagdollManager : public engine::Component {
public:
    engine::Ref<HumanBase> human;
    engine::Ref<engine::Transform> rotateTarget;
    /// Seconds per full turn.
    float rotateDuration = 3;
    /// Turns towards -360 degrees instead of +360.
    bool isInverted = false;

    virtual void ManualStart();
    virtual void ManualUpdate();
    virtual void ManualFixedUpdate();

    void Start() override;
    void Update() override { ManualUpdate(); }
    void FixedUpdate() override { ManualFixedUpdate(); }

    static void Reflect(engine::Reflector<RagdollManager>& r);

private:
    void StartSpin();
};
