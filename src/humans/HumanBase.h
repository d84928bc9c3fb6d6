#pragma once

#include <string>
#include <vector>

#include "humans/ColliderPointSender.h"
#include "humans/HumanReaction.h"
#include "math/Vec3.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/serialize/ReflectFwd.h"

/// One named body part of a character; "Chest" parts are the ones a hit shakes.
struct HumanPartRigidbody {
    std::string Name;
    engine::Ref<engine::Rigidbody> Rigidbody;
    static void Reflect(engine::Reflector<HumanPartRigidbody>& r);
};

/// Base of every character: its recorded reaction poses, head and body parts, hit points and the
/// reaction it is in, and the operations through which the game makes it react.
class HumanBase : public engine::Component {
public:
    using ReactionType = HumanReactionType;

    std::vector<HumanReaction> HumanReactions;
    float chestShakeForce = 1;
    int32_t chestShakeFrameTime = 5;
    bool isHeadLookAtPlayerOnIdle = false;

    virtual void ManualStart();
    virtual void ManualUpdate() { isDead_ = hp_ <= 0; }
    virtual void ManualFixedUpdate() {}
    virtual void HeadLookAt(math::Vec3 /*target*/) {
        currentReactionType = HumanReactionType::Shocked;
    }
    virtual void DamagedReaction() { currentReactionType = HumanReactionType::Damaged; }
    virtual void CelebrateReaction() { currentReactionType = HumanReactionType::Celebrate; }
    virtual void ResetReaction() { currentReactionType = HumanReactionType::Idle; }

    const std::vector<engine::Ref<ColliderPointSender>>& ColliderPointSenders() const {
        return colliderPointSenders;
    }
    bool IsDead() const { return isDead_; }
    float HP() const { return hp_; }
    HumanReactionType CurrentReactionType() const { return currentReactionType; }
    /// How many times its resting size a hit swells the head at most; 1 where a hit leaves it.
    virtual float HitSwell() const { return 1; }

    // Authoring: move values between the scene and the pose records (no file is touched).
    void Dev_SaveReaction(HumanReactionType reactionType);
    void Dev_SaveReaction(HumanReactionType reactionType, const HumanReaction& externalReaction);
    void Dev_LoadReaction(HumanReactionType reactionType);
    void Dev_FetchTargetFromPath(HumanReactionType reactionType);

    static void Reflect(engine::Reflector<HumanBase>& r);

protected:
    /// Applies the pose stored at the reaction's index, whatever that pose's own type says.
    void setReaction(HumanReactionType reactionType);
    static void resetBlendShape(engine::SkinnedMeshRenderer* target);

    engine::Ref<engine::Transform> head;
    std::vector<HumanPartRigidbody> humanPartRigidbodies;
    engine::Ref<engine::AudioSource> audioSource;
    HumanReactionType currentReactionType = HumanReactionType::Idle;
    std::vector<engine::Ref<engine::Transform>> initialTransforms;
    std::vector<engine::Ref<ColliderPointSender>> colliderPointSenders;
    bool isDead_ = false;
    float hp_ = 100;

private:
    bool warnedMissingPose_ = false;
};
