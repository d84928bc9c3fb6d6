/*
 * Holds a ragdoll part by a joint until a ball touches it, then breaks once and for good.
 * ManualStart fills in and reports missing references, and HandleContactBegin does the breaking.
 * The isDestroyed flag links the parts: it blocks further breaks, ends the answer of PushFor and
 * is what the gimmick manager reads to count the restraints still holding.
 */
#include "gimmicks/RagdollRestraint.h"

#include <string>

#include "balls/BallBase.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/runtime/MissingFields.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(RagdollRestraint, GimmickBase)

void RagdollRestraint::Reflect(engine::Reflector<RagdollRestraint>& r) {
    // The flag isDestroyed is a field too, so a restraint can be loaded as already broken; it then
    // ignores balls and is not counted as holding.
    r.Field("targetFixedJoint", &RagdollRestraint::targetFixedJoint)
        .Field("human", &RagdollRestraint::human)
        .Field("gimmickMeshRenderer", &RagdollRestraint::gimmickMeshRenderer)
        .Field("gimmickCollider", &RagdollRestraint::gimmickCollider)
        .Field("destroyEffect", &RagdollRestraint::destroyEffect)
        .Field("effectScale", &RagdollRestraint::effectScale)
        .Field("audioSource", &RagdollRestraint::audioSource)
        .Field("isDestroyed", &RagdollRestraint::isDestroyed);
}

void RagdollRestraint::ManualStart() {
    GimmickBase::ManualStart();
    // Searching comes before warning, so only what the children could not supply is reported.
    fetchMissingReferences();
    warnAboutMissingReferences();
}

void RagdollRestraint::fetchMissingReferences() {
    // A configured reference wins; the search fills only empty ones. The joint, the character and
    // the effect are not searched for.
    if (!gimmickMeshRenderer) gimmickMeshRenderer = GetComponentInChildren<engine::MeshRenderer>();
    if (!gimmickCollider) gimmickCollider = GetComponentInChildren<engine::Collider2D>();
    if (!audioSource) audioSource = GetComponentInChildren<engine::AudioSource>();
}

void RagdollRestraint::warnAboutMissingReferences() const {
    // Has a warning of its own because without the joint a break has no hold to release, while the
    // references below affect only how it looks, sounds and collides.
    if (!targetFixedJoint)
        engine::Log::Warning(
            "RagdollRestraint \"{}\": no targetFixedJoint; breaking it frees nothing",
            gameObject()->name());
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(gimmickMeshRenderer), "gimmickMeshRenderer")
        .Note(static_cast<bool>(gimmickCollider), "gimmickCollider")
        .Note(destroyEffect != nullptr, "destroyEffect")
        .Note(static_cast<bool>(audioSource), "audioSource");
    if (!missing.empty())
        engine::Log::Warning("RagdollRestraint \"{}\": no {}; it breaks without them",
                             gameObject()->name(), missing.names());
}

std::optional<BallPush> RagdollRestraint::PushFor(BallTouch touch, math::Vec3 /*ballPosition*/,
                                                  math::Vec2 /*ballVelocity*/) const {
    // Once broken it no longer affects a ball, so there is nothing to report.
    if (touch != BallTouch::ContactBegin || isDestroyed) return std::nullopt;
    BallPush push;
    push.givesWay = true;
    return push;
}

void RagdollRestraint::HandleContactBegin(const engine::Collision2D& other) {
    // Several balls can touch in one step; only the first contact breaks the restraint.
    if (isDestroyed || !BallOf(other)) return;
    // Set before the effects below, so anything they call already sees the restraint as broken.
    isDestroyed = true;
    if (engine::AudioSource* sound = audioSource.get()) sound->Play();
    if (HumanBase* character = human.get()) character->CelebrateReaction();
    if (engine::FixedJoint* joint = targetFixedJoint.get()) engine::Object::Destroy(joint);
    // Only the renderer and the collider are switched off; disabling the whole object would cut
    // the sound short.
    if (engine::MeshRenderer* block = gimmickMeshRenderer.get()) block->SetEnabled(false);
    if (engine::Collider2D* collider = gimmickCollider.get()) collider->SetEnabled(false);
    spawnEffect();
}

void RagdollRestraint::spawnEffect() {
    if (!destroyEffect) return;
    // Created unrotated at the restraint's world position; the size and a random turn are set
    // afterwards, so repeated breaks do not look alike.
    engine::GameObject* effect =
        engine::Instantiate(*destroyEffect, transform()->position(), math::Quat::Identity());
    // Without an instance the restraint still counts as broken, just with no effect shown.
    if (!effect) return;
    effect->transform()->SetLocalScale({effectScale, effectScale, effectScale});
    effect->transform()->SetEulerAngles(engine::Random::Spin());
}
