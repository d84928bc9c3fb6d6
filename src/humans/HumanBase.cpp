/*
 * Holds what characters share: their stored fields, the reset at start, and the traffic between
 * recorded poses and the scene. At run time a pose is picked by its position in the list, while
 * the authoring methods pick by the Type stored in each pose, so the two agree only if the list is
 * ordered by type value.
 */
#include "humans/HumanBase.h"

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(HumanBase, engine::Component)

void HumanPartRigidbody::Reflect(engine::Reflector<HumanPartRigidbody>& r) {
    r.Field("Name", &HumanPartRigidbody::Name).Field("Rigidbody", &HumanPartRigidbody::Rigidbody);
}

void HumanBase::Reflect(engine::Reflector<HumanBase>& r) {
    r.Field("HumanReactions", &HumanBase::HumanReactions)
        .Field("head", &HumanBase::head)
        .Field("humanPartRigidbodies", &HumanBase::humanPartRigidbodies)
        .Field("chestShakeForce", &HumanBase::chestShakeForce)
        .Field("chestShakeFrameTime", &HumanBase::chestShakeFrameTime)
        .Field("isHeadLookAtPlayerOnIdle", &HumanBase::isHeadLookAtPlayerOnIdle)
        .Field("audioSource", &HumanBase::audioSource)
        .Field("initialTransforms", &HumanBase::initialTransforms);
}

void HumanBase::ManualStart() {
    currentReactionType = HumanReactionType::Idle;
    isDead_ = false;
    // The search fills raw pointers, which are then copied into the member's Ref elements; assign
    // replaces the earlier list, so a repeated start adds no duplicates.
    std::vector<ColliderPointSender*> found;
    gameObject()->GetComponentsInChildren(found);
    colliderPointSenders.assign(found.begin(), found.end());
}

void HumanBase::setReaction(HumanReactionType reactionType) {
    // With three poses, Celebrate (3) is out of range and leaves the look alone. A negative value
    // becomes a huge index and is caught too.
    auto index = static_cast<size_t>(reactionType);
    // A character without that pose keeps its look.
    if (index >= HumanReactions.size()) {
        // Warns once per character, as the same reaction may be requested again and again.
        if (!warnedMissingPose_)
            engine::Log::Warning("HumanBase \"{}\": no reaction pose at index {}", name(), index);
        warnedMissingPose_ = true;
        return;
    }
    HumanReactions[index].Apply();
}

void HumanBase::resetBlendShape(engine::SkinnedMeshRenderer* target) {
    if (!target) return;
    for (int i = 0; i < target->blendShapeCount(); ++i) target->SetBlendShapeWeight(i, 0);
}

void HumanBase::Dev_SaveReaction(HumanReactionType reactionType) {
    for (HumanReaction& reaction : HumanReactions)
        if (reaction.Type == reactionType) reaction.Fetch();
}

void HumanBase::Dev_SaveReaction(HumanReactionType reactionType,
                                 const HumanReaction& externalReaction) {
    for (HumanReaction& reaction : HumanReactions) {
        if (reaction.Type != reactionType) continue;
        reaction = externalReaction;
        // Reads the scene through the targets just copied in; an entry whose target is unset keeps
        // the external numbers.
        reaction.Fetch();
    }
}

// Applies the first match only, whereas saving writes every pose of the type.
void HumanBase::Dev_LoadReaction(HumanReactionType reactionType) {
    for (const HumanReaction& reaction : HumanReactions) {
        if (reaction.Type != reactionType) continue;
        reaction.Apply();
        return;
    }
}

void HumanBase::Dev_FetchTargetFromPath(HumanReactionType reactionType) {
    for (HumanReaction& reaction : HumanReactions) {
        if (reaction.Type != reactionType) continue;
        for (HumanReaction::TransformInfo& info : reaction.TransformInfos)
            info.Target = transform()->Find(info.Path);
    }
}
