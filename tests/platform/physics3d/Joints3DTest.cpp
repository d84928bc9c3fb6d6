/*
 * Checks fixed and character joints in a running engine. Bodies come from the fixture's helpers
 * and are linked through joint components; apart from the test of refused mass scales, the tests
 * then step frames and judge the joint by where the transforms end up. Runs that are compared with
 * one another share one test, so their helpers destroy what they built before the next run begins.
 */
#include <cmath>
#include <limits>

#include "Physics3DFixture.h"
#include "platform/physics3d/CharacterJoint.h"
#include "platform/physics3d/FixedJoint.h"

using namespace physics3d_test;
using engine::CharacterJoint;
using engine::FixedJoint;
using engine::LogLevel;
using engine::Rigidbody;

namespace {

class Joints3DTest : public Physics3DTest {
protected:
    /// How far a 1 kg part held to the world by a fixed joint of `massScale` sinks while a 30 kg
    /// load hangs from it by a second joint, as a restraint holds a limb of the ragdoll.
    float SagUnderLoad(float massScale) {
        GameObject* part = Crate("part", {0, 5, 0}, {0.4f, 0.4f, 0.4f}, 1);
        auto* hold = part->AddComponent<FixedJoint>();
        hold->SetMassScale(massScale);
        GameObject* load = Crate("load", {0.8f, 5, 0}, {0.4f, 0.4f, 0.4f}, 30);
        auto* limb = load->AddComponent<FixedJoint>();
        limb->SetConnectedBody(part->GetComponent<Rigidbody>());
        // 100 steps of 0.02 s give the load two seconds to pull the part down from its starting
        // height of 5.
        Steps(100);
        float sag = 5 - part->transform()->position().y;
        // Both go at once, not at the end of a frame, because the next call builds its crates in
        // the same places.
        engine::Object::DestroyImmediate(load);
        engine::Object::DestroyImmediate(part);
        return sag;
    }
};

}  // namespace

TEST_F(Joints3DTest, AFixedJointHoldsItsBodyUntilTheComponentIsDestroyed) {
    GameObject* part = Crate("part", {0, 5, 0});
    auto* joint = part->AddComponent<FixedJoint>();
    EXPECT_TRUE(joint->isHolding());
    Steps(50);
    EXPECT_NEAR(part->transform()->position().y, 5, 0.01f);
    // Destroy only takes effect at the end of a frame, hence the single step before the lookup.
    // The 25 steps after it are half a second of free fall, about 1.2 m, which takes the part
    // below 4.
    engine::Object::Destroy(joint);
    Steps(1);
    EXPECT_FALSE(part->GetComponent<FixedJoint>());
    Steps(25);
    EXPECT_LT(part->transform()->position().y, 4) << "free from the end of the frame on";
}

TEST_F(Joints3DTest, AFixedJointKeepsTwoBodiesTogether) {
    World().SetGravity({0, 0, 0});
    GameObject* a = Crate("a", {0, 0, 0});
    GameObject* b = Crate("b", {2, 0, 0});
    b->transform()->SetEulerAngles({0, 30, 0});
    b->AddComponent<FixedJoint>()->SetConnectedBody(a->GetComponent<Rigidbody>());
    // The push acts on one end only, so the pair rises at about 1.5 and also spins, which lowers
    // b's end; hence the modest 0.3 below.
    a->GetComponent<Rigidbody>()->AddForce({0, 3, 0}, engine::ForceMode::VelocityChange);
    Steps(50);
    EXPECT_GT(b->transform()->position().y, 0.3f) << "pulled along";
    EXPECT_NEAR(Vec3::Distance(a->transform()->position(), b->transform()->position()), 2, 0.02f);
    EXPECT_NEAR(Quat::Angle(a->transform()->rotation(), b->transform()->rotation()), 30, 1);
}

TEST_F(Joints3DTest, AHigherMassScaleHoldsTheBodyMoreFirmly) {
    float sag1 = SagUnderLoad(1), sag5 = SagUnderLoad(5), sag20 = SagUnderLoad(20);
    EXPECT_GT(sag1, 1e-4f) << "the load is felt";
    EXPECT_LT(sag5, sag1 * 0.7f);
    EXPECT_LT(sag20, sag5 * 0.7f);
}

TEST_F(Joints3DTest, MassScalesThatAreNotPositiveAreRefused) {
    GameObject* part = Crate("Hand", {0, 5, 0});
    auto* joint = part->AddComponent<FixedJoint>();
    joint->SetMassScale(5);
    // NaN is in the list because a plain "not above zero" test written as `bad <= 0` would let it
    // through. Three values through two setters make the six warnings counted below.
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        joint->SetMassScale(bad);
        joint->SetConnectedMassScale(bad);
    }
    EXPECT_EQ(joint->massScale(), 5);
    EXPECT_EQ(joint->connectedMassScale(), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "FixedJoint on \"Hand\""), 6) << log_.Dump();
    EXPECT_TRUE(joint->isHolding());
}

TEST_F(Joints3DTest, ACharacterJointLimitsHowFarALimbSwings) {
    auto swing = [&](float limit) {
        GameObject* shoulder = Object("shoulder", {0, 5, 0});
        shoulder->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* arm = Crate("arm", {0, 4, 0}, {0.2f, 1.6f, 0.2f});
        auto* joint = arm->AddComponent<CharacterJoint>();
        joint->SetAnchor({0, 1, 0});
        joint->SetAxes({0, 1, 0}, {1, 0, 0});  // twist along the arm
        joint->SetLimits(-10, 10, limit, limit);
        joint->SetConnectedBody(shoulder->GetComponent<Rigidbody>());
        // The arm is 1.6 tall about y = 4, so y = 3.2 is its free lower end, while its anchor at y
        // = 5 meets the shoulder.
        arm->GetComponent<Rigidbody>()->AddForceAtPosition({40, 0, 0}, {0, 3.2f, 0},
                                                           engine::ForceMode::Impulse);
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            // The widest angle is kept because the arm can swing back before the last frame.
            widest = std::max(widest, Vec3::Angle(arm->transform()->up(), Vec3::Up()));
        }
        engine::Object::DestroyImmediate(arm);
        engine::Object::DestroyImmediate(shoulder);
        return widest;
    };
    float tight = swing(20), loose = swing(80);
    EXPECT_LT(tight, 25);
    EXPECT_GT(loose, 40);
}
