/*
 * Parses a two-part ragdoll from JSON, instantiates it once and checks the copy first as data,
 * then in motion. The root carries a FixedJoint and the child arm hangs from the root by a
 * CharacterJoint, so the arm can stay up only if both joints were rebuilt with the copy's own
 * bodies.
 */
#include <nlohmann/json.hpp>

#include "Physics3DFixture.h"
#include "platform/physics3d/CharacterJoint.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace physics3d_test;
using engine::Rigidbody;

namespace {
class Template3DTest : public Physics3DTest {};
}  // namespace

TEST_F(Template3DTest, ARagdollFromATemplateHangsFromItsRestraint) {
    auto ragdoll = engine::ObjectTemplate::FromJson(engine::Json::parse(R"({
        "name": "Ragdoll", "position": [0, 5, 0],
        "components": [
            {"type": "Rigidbody", "mass": 3},
            {"type": "CapsuleCollider", "radius": 0.2, "height": 1},
            {"type": "FixedJoint", "massScale": 5}],
        "children": [{
            "name": "Arm", "position": [0, -0.8, 0],
            "components": [
                {"type": "Rigidbody", "constraints": "FreezeRotationY"},
                {"type": "BoxCollider", "size": [0.2, 0.6, 0.2]},
                {"type": "CharacterJoint", "connectedBody": "", "anchor": [0, 0.35, 0],
                 "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "swing1Limit": 30}]
        }]})"),
                                                    "ragdoll.json");
    // Checked before the copy is made, so a parsing error shows up with its log text and not as a
    // null pointer further down.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Dump();
    GameObject* copy = engine::Instantiate(*ragdoll);
    GameObject* arm = copy->transform()->Find("Arm")->gameObject();
    auto* limb = arm->GetComponent<engine::CharacterJoint>();
    EXPECT_EQ(limb->connectedBody(), copy->GetComponent<Rigidbody>())
        << "the reference points into the copy";
    EXPECT_EQ(limb->swing1Limit(), 30);
    EXPECT_EQ(copy->GetComponent<engine::FixedJoint>()->massScale(), 5);
    EXPECT_EQ(arm->GetComponent<Rigidbody>()->constraints(),
              engine::RigidbodyConstraints::FreezeRotationY);
    // The root starts at y = 5 and the arm 0.8 below it, at 4.2. Without the joints both would
    // fall far past the tolerances in 100 steps.
    Steps(100);
    EXPECT_TRUE(limb->isHolding());
    EXPECT_NEAR(copy->transform()->position().y, 5, 0.01f);
    EXPECT_NEAR(arm->transform()->position().y, 4.2f, 0.05f) << "the arm hangs where it was made";
}
