/*
 * Declares the component that owns the per-kind lists of gimmicks and gives read access to them.
 * The lists are empty until ManualStart runs, and the update methods and queries work from what it
 * collected.
 */
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

// The kinds are named only, as the header holds just refs to them; code that calls into one needs
// its full header.
class AcceleratorField;
class FaceBumper;
class GimmickBase;
class MultipleGate;
class NormalBumper;
class RagdollRestraint;
class Spinner;
class BallManager;

/// Collects the level's gimmicks, drives them, keeps the remaining restraints proportionally
/// stiffer as restraints break, and tells the level when none holds.
class GimmickManager : public engine::Component {
public:
    // The mass scale of each joint while all restraints hold; it grows from here as they break.
    float initialRagdollRestraintMassScale = 5;

    void ManualStart();
    void ManualUpdate();
    void ManualFixedUpdate();
    /// True when no restraint is present and holding (also for a level with none).
    bool IsAllRagdollRestraintDestroyed() const;

    // The accessors return the live lists, not copies, and another ManualStart replaces their
    // contents. Test each ref before use.
    const std::vector<engine::Ref<GimmickBase>>& AllGimmicks() const { return allGimmicks; }
    const std::vector<engine::Ref<RagdollRestraint>>& RagdollRestraints() const {
        return ragdollRestraints;
    }
    const std::vector<engine::Ref<FaceBumper>>& FaceBumpers() const { return faceBumpers; }
    const std::vector<engine::Ref<NormalBumper>>& NormalBumpers() const { return normalBumpers; }
    const std::vector<engine::Ref<AcceleratorField>>& AcceleratorFields() const {
        return acceleratorFields;
    }
    const std::vector<engine::Ref<Spinner>>& Spinners() const { return spinners; }
    const std::vector<engine::Ref<MultipleGate>>& MultipleGates() const { return multipleGates; }

    static void Reflect(engine::Reflector<GimmickManager>& r);

private:
    // Works the scale out afresh from the initial one on each call, so repeated calls do not add
    // up.
    void MultipleFixedJointWithRagdollRestraint();
    // Defined in the .cpp, so it can be instantiated only there.
    template <class T>
    void CollectKind(std::vector<engine::Ref<T>>& out);

    std::vector<engine::Ref<GimmickBase>> allGimmicks;
    std::vector<engine::Ref<FaceBumper>> faceBumpers;
    std::vector<engine::Ref<Spinner>> spinners;
    std::vector<engine::Ref<NormalBumper>> normalBumpers;
    std::vector<engine::Ref<AcceleratorField>> acceleratorFields;
    std::vector<engine::Ref<MultipleGate>> multipleGates;
    std::vector<engine::Ref<RagdollRestraint>> ragdollRestraints;
    engine::Ref<BallManager> ballManager;
};
