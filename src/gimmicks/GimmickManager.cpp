/*
 * Finds the gimmicks below its object, then passes start, frame and physics steps on to them.
 * ManualStart fills the lists that the other methods walk, so it has to come first. Each frame
 * ends by spreading the restraints' joint stiffness over those still holding.
 */
#include "gimmicks/GimmickManager.h"

#include "balls/BallManager.h"
#include "gimmicks/AcceleratorField.h"
#include "gimmicks/FaceBumper.h"
#include "gimmicks/GimmickBase.h"
#include "gimmicks/MultipleGate.h"
#include "gimmicks/NormalBumper.h"
#include "gimmicks/RagdollRestraint.h"
#include "gimmicks/Spinner.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GimmickManager, engine::Component)

void GimmickManager::Reflect(engine::Reflector<GimmickManager>& r) {
    r.Field("ballManager", &GimmickManager::ballManager)
        .Field("initialRagdollRestraintMassScale",
               &GimmickManager::initialRagdollRestraintMassScale);
}

template <class T>
void GimmickManager::CollectKind(std::vector<engine::Ref<T>>& out) {
    std::vector<T*> found;
    gameObject()->GetComponentsInChildren(found);
    out.assign(found.begin(), found.end());
}

void GimmickManager::ManualStart() {
    // One gimmick can stand in two lists: a MultipleGate is in allGimmicks and in multipleGates.
    // The steps are driven from allGimmicks alone, so it is not stepped twice.
    CollectKind(allGimmicks);
    CollectKind(faceBumpers);
    CollectKind(spinners);
    CollectKind(normalBumpers);
    CollectKind(acceleratorFields);
    CollectKind(multipleGates);
    CollectKind(ragdollRestraints);
    // Every gate can copy balls before any gimmick starts.
    for (const auto& g : multipleGates)
        if (MultipleGate* gate = g.get()) gate->SetBallManager(ballManager.get());
    for (const auto& g : allGimmicks)
        if (GimmickBase* gimmick = g.get()) gimmick->ManualStart();
    for (const auto& r : ragdollRestraints)
        if (RagdollRestraint* restraint = r.get())
            if (engine::FixedJoint* joint = restraint->TargetFixedJoint())
                joint->SetMassScale(initialRagdollRestraintMassScale);
}

void GimmickManager::ManualUpdate() {
    for (const auto& g : allGimmicks)
        if (GimmickBase* gimmick = g.get()) gimmick->ManualUpdate();
    // Runs after the gimmicks' own updates, so a restraint broken by then already counts as gone
    // in this frame.
    MultipleFixedJointWithRagdollRestraint();
}

void GimmickManager::ManualFixedUpdate() {
    for (const auto& g : allGimmicks)
        if (GimmickBase* gimmick = g.get()) gimmick->ManualFixedUpdate();
}

void GimmickManager::MultipleFixedJointWithRagdollRestraint() {
    size_t total = ragdollRestraints.size();
    if (total == 0) return;
    size_t alive = 0;
    for (const auto& r : ragdollRestraints)
        if (RagdollRestraint* restraint = r.get(); restraint && !restraint->IsDestroyed()) ++alive;
    // With none left the share below would be zero and the scale a division by zero.
    if (alive == 0) return;
    // The inverse of the share still holding, times the initial scale. With 4 restraints and a
    // scale of 5, all holding gives 5, two give 1 / 0.5 * 5 = 10, and one gives 20.
    float scale = (1.f / (static_cast<float>(alive) / static_cast<float>(total))) *
                  initialRagdollRestraintMassScale;
    for (const auto& r : ragdollRestraints)
        if (RagdollRestraint* restraint = r.get())
            if (engine::FixedJoint* joint = restraint->TargetFixedJoint())
                joint->SetMassScale(scale);
}

bool GimmickManager::IsAllRagdollRestraintDestroyed() const {
    // One holding restraint settles the answer; null refs count as gone, as they do in the
    // stiffness sum.
    for (const auto& r : ragdollRestraints)
        if (RagdollRestraint* restraint = r.get(); restraint && !restraint->IsDestroyed())
            return false;
    return true;
}
