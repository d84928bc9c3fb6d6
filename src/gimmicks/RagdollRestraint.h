#pragma once

#include <memory>

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "humans/HumanBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/ObjectTemplate.h"

/// A shackle that holds one part of the ragdoll through a fixed joint until a ball breaks it.
/// The first ball to touch it breaks it: the joint goes, the block vanishes in an effect and a
/// sound plays and the character celebrates. Its object stays active so the sound plays out.
class RagdollRestraint : public GimmickBase, public IBallPusher {
public:
    engine::FixedJoint* TargetFixedJoint() const { return targetFixedJoint.get(); }
    bool IsDestroyed() const { return isDestroyed; }

    void ManualStart() override;
    void HandleContactBegin(const engine::Collision2D& other) override;
    /// A ball that touches it breaks it, and so passes where it stood.
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

    static void Reflect(engine::Reflector<RagdollRestraint>& r);

protected:
    engine::Ref<engine::FixedJoint> targetFixedJoint;
    engine::Ref<HumanBase> human;
    engine::Ref<engine::MeshRenderer> gimmickMeshRenderer;
    engine::Ref<engine::Collider2D> gimmickCollider;
    std::shared_ptr<engine::ObjectTemplate> destroyEffect;
    float effectScale = 1;
    engine::Ref<engine::AudioSource> audioSource;
    bool isDestroyed = false;

private:
    void fetchMissingReferences();
    void warnAboutMissingReferences() const;
    void spawnEffect();
};
