/*
 * Tests how the manager shares load among the fixed joints that are left as restraints break, and
 * when it reports them all destroyed. Restraints are created as children of the manager's object
 * and are picked up when ManualStart runs, so they must be added first. A test then sets a
 * restraint's flag and calls ManualUpdate, which rewrites massScale on the joints from the total
 * and the number still alive.
 */
#include <vector>

#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/physics3d/Rigidbody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A restraint whose state a test can set, as the break will.
class TestRestraint : public RagdollRestraint {
public:
    void Hold(FixedJoint* joint) { targetFixedJoint = joint; }
    void Break() { isDestroyed = true; }
};

class Gimmicks : public testing_support::EngineTest {
protected:
    Gimmicks() { manager_ = GameObject::Create("Gimmicks")->AddComponent<GimmickManager>(); }
    // A joint is recorded in creation order, so joints_[i] belongs to the i-th restraint as long
    // as the ones before it were made with a joint.
    TestRestraint* AddRestraint(bool withJoint = true) {
        auto* r =
            GameObject::Create("Restraint", manager_->transform())->AddComponent<TestRestraint>();
        if (withJoint) {
            GameObject* part = GameObject::Create("Part");
            part->AddComponent<Rigidbody>();
            joints_.push_back(part->AddComponent<FixedJoint>());
            r->Hold(joints_.back());
        }
        return r;
    }
    GimmickManager* manager_;
    std::vector<FixedJoint*> joints_;
};

}  // namespace

TEST_F(Gimmicks, RemainingJointsStiffenAsRestraintsBreak) {
    std::vector<TestRestraint*> r;
    for (int i = 0; i < 4; ++i) r.push_back(AddRestraint());
    AddRestraint(false);  // no joint: skipped when scales are written
    manager_->ManualStart();
    for (FixedJoint* j : joints_) EXPECT_FLOAT_EQ(j->massScale(), 5);

    // Five restraints in all: scale = 5 * 5 / alive.
    const float expected[] = {5.f * 5 / 4, 5.f * 5 / 3, 5.f * 5 / 2, 5.f * 5 / 1};
    // joints_[3] belongs to the restraint broken in the last round, and its joint is still written
    // then. The jointless restraint counts as alive, so that round gives 5 * 5 / 1 = 25 and never
    // divides by zero.
    for (int broken = 0; broken < 4; ++broken) {
        r[static_cast<size_t>(broken)]->Break();
        manager_->ManualUpdate();
        EXPECT_NEAR(joints_[3]->massScale(), expected[broken], 1e-4) << broken + 1 << " broken";
    }
    EXPECT_FALSE(manager_->IsAllRagdollRestraintDestroyed()) << "the jointless one still holds";
}

TEST_F(Gimmicks, MassScaleFollowsTotalOverAlive) {
    struct Case {
        int total, broken;
        float scale;
    };
    // The scale is 5 * total / alive: 4 with 1 broken gives 20 / 3, and 3 with 2 broken gives 15 /
    // 1.
    const Case cases[] = {{4, 0, 5},  {4, 1, 6.6666665f}, {4, 2, 10},
                          {4, 3, 20}, {3, 2, 15},         {1, 0, 5}};
    for (const Case& c : cases) {
        // A new engine gives each case an empty world. The joint pointers belong to the old one,
        // so they are dropped and the manager is created again.
        engine_ = std::make_unique<Engine>();
        joints_.clear();
        manager_ = GameObject::Create("Gimmicks")->AddComponent<GimmickManager>();
        std::vector<TestRestraint*> r;
        for (int i = 0; i < c.total; ++i) r.push_back(AddRestraint());
        manager_->ManualStart();
        for (int i = 0; i < c.broken; ++i) r[static_cast<size_t>(i)]->Break();
        manager_->ManualUpdate();
        EXPECT_FLOAT_EQ(joints_.back()->massScale(), c.scale) << c.total << "/" << c.broken;
    }
}

TEST_F(Gimmicks, CompletionCountsGoneAndDestroyedRestraints) {
    manager_->ManualStart();
    EXPECT_TRUE(manager_->IsAllRagdollRestraintDestroyed()) << "no restraints: complete at once";
    TestRestraint* a = AddRestraint();
    TestRestraint* b = AddRestraint();
    // Starting again is what makes the manager take in the two restraints added since the first
    // start.
    manager_->ManualStart();
    EXPECT_FALSE(manager_->IsAllRagdollRestraintDestroyed());
    a->Break();
    // One restraint goes by its flag and the other by losing its object; the frame that follows
    // lets the destruction take effect before the manager counts.
    Object::Destroy(b->gameObject());
    Frames(1);
    manager_->ManualUpdate();  // the last one gone: nothing to rescale, nothing divides by zero
    EXPECT_TRUE(manager_->IsAllRagdollRestraintDestroyed());
}
