/*
 * Exercises the shared character base on a small hierarchy built in code: a stored pose is chosen,
 * applied to an arm and a face mesh, written back from them, and given its target by path. The
 * fixture creates the objects first, and its pose helper then makes reactions that point at those
 * live objects, so a test assigns the pose list, calls the character and reads the result off the
 * arm and the mesh. The pose list stays empty until a test fills it.
 */
#include <memory>

#include "humans/HumanBase.h"
#include "platform/render/Mesh.h"
#include "support/EngineFixture.h"
#include "support/MeshWithShapes.h"

using namespace engine;
using Type = HumanReactionType;

namespace {

// A character whose pose switching the test can call.
class TestHuman : public HumanBase {
public:
    using HumanBase::setReaction;
};

using testing_support::MeshWithShapes;

class Humans : public testing_support::EngineTest {
protected:
    Humans() {
        GameObject* root = GameObject::Create("Human");
        human_ = root->AddComponent<TestHuman>();
        // Body is the inner argument, so it is created before Arm and becomes its parent; that
        // gives the path Body/Arm below the root, which the poses rely on.
        arm_ = GameObject::Create("Arm", GameObject::Create("Body", root->transform())->transform())
                   ->transform();
        face_ = GameObject::Create("Face", root->transform())->AddComponent<SkinnedMeshRenderer>();
        face_->SetSharedMesh(MeshWithShapes(5));
    }
    // A pose that puts the arm at x and sets shape 1 to `weight`.
    HumanReaction Pose(Type type, float x, float weight) {
        HumanReaction r;
        r.Type = type;
        r.TransformInfos.push_back({"Body/Arm", arm_, {x, 0, 0}, {0, 0, 30}, {1, 1, 1}});
        r.BlendShapeInfos.push_back({"Face", face_, {{"renamed", 1, weight}}});
        return r;
    }
    TestHuman* human_;
    Transform* arm_;
    SkinnedMeshRenderer* face_;
};

}  // namespace

TEST_F(Humans, SetReactionIndexesByPositionAndLoadSearchesByType) {
    // The pose at index 2 says Celebrate; the Damaged pose stands at index 3.
    human_->HumanReactions = {Pose(Type::Idle, 0, 0), Pose(Type::Shocked, 1, 10),
                              Pose(Type::Celebrate, 2, 20), Pose(Type::Damaged, 3, 30)};
    human_->setReaction(Type::Damaged);
    EXPECT_EQ(arm_->localPosition().x, 2);
    EXPECT_EQ(face_->GetBlendShapeWeight(1), 20) << "applied by index even though the name differs";
    EXPECT_NEAR(arm_->localEulerAngles().z, 30, 1e-3);
    // Loading compares the stored Type, so the argument that picked index 2 above now reaches
    // index 3: x goes from 2 to 3 and the weight from 20 to 30.
    human_->Dev_LoadReaction(Type::Damaged);
    EXPECT_EQ(arm_->localPosition().x, 3);
    EXPECT_EQ(face_->GetBlendShapeWeight(1), 30);
}

TEST_F(Humans, DuplicateTypesLoadTheFirstAndSaveIntoAll) {
    human_->HumanReactions = {Pose(Type::Shocked, 1, 10), Pose(Type::Shocked, 2, 20)};
    human_->Dev_LoadReaction(Type::Shocked);
    EXPECT_EQ(arm_->localPosition().x, 1);
    // These values occur in neither pose, so finding them after the save proves they were read
    // from the scene. Each pose held one shape value before and holds five after.
    arm_->SetLocalPosition({7, 0, 0});
    face_->SetBlendShapeWeight(4, 55);
    human_->Dev_SaveReaction(Type::Shocked);
    for (const HumanReaction& r : human_->HumanReactions) {
        EXPECT_EQ(r.TransformInfos[0].Position.x, 7);
        ASSERT_EQ(r.BlendShapeInfos[0].BlendShapeValues.size(), 5u)
            << "one value per shape of the mesh";
        EXPECT_EQ(r.BlendShapeInfos[0].BlendShapeValues[4].Index, 4);
        EXPECT_EQ(r.BlendShapeInfos[0].BlendShapeValues[4].Name, "shape4");
        EXPECT_EQ(r.BlendShapeInfos[0].BlendShapeValues[4].Value, 55);
    }
    human_->Dev_SaveReaction(Type::Celebrate);  // matches nothing: nothing happens
    // With no shapes on the mesh, the single value in the passed pose does not survive: the saved
    // list follows the mesh and ends up empty.
    face_->SetSharedMesh(MeshWithShapes(0));
    human_->Dev_SaveReaction(Type::Shocked, Pose(Type::Shocked, 0, 0));
    EXPECT_TRUE(human_->HumanReactions[1].BlendShapeInfos[0].BlendShapeValues.empty());
}

TEST_F(Humans, PathsResolveBelowTheRootAndMissingTargetsAreSkipped) {
    HumanReaction r;
    r.Type = Type::Idle;
    r.TransformInfos.push_back({"Body/Arm", {}, {4, 0, 0}, {}, {1, 1, 1}});
    r.TransformInfos.push_back({"Body/Nowhere", {}, {9, 9, 9}, {}, {1, 1, 1}});
    human_->HumanReactions = {r};
    human_->Dev_FetchTargetFromPath(Type::Idle);
    EXPECT_EQ(human_->HumanReactions[0].TransformInfos[0].Target.get(), arm_);
    EXPECT_FALSE(human_->HumanReactions[0].TransformInfos[1].Target);
    human_->Dev_LoadReaction(Type::Idle);
    EXPECT_EQ(arm_->localPosition().x, 4);
}

TEST_F(Humans, StartsIdleAndAliveWithoutAskingForPoses) {
    // Point lies three levels below the root, so a count of 1 shows that the search covers
    // descendants.
    GameObject::Create("Point", arm_)->AddComponent<ColliderPointSender>();
    human_->ManualStart();
    EXPECT_EQ(human_->CurrentReactionType(), Type::Idle);
    EXPECT_EQ(human_->ColliderPointSenders().size(), 1u);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "reaction poses"), 0)
        << "only the kinds that show poses ask for them";
    human_->setReaction(Type::Celebrate);  // no pose there: the look stays
    human_->CelebrateReaction();
    EXPECT_EQ(human_->CurrentReactionType(), Type::Celebrate);
    for (int i = 0; i < 10; ++i) human_->ManualUpdate();
    EXPECT_FALSE(human_->IsDead());
    EXPECT_EQ(human_->HP(), 100);
}
