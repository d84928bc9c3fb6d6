// Every level of the shipped table: each cuff pins a bone of the level's character to the world
// right where the cuff is drawn (a missing cuff reference would log a warning), and the pins still
// hold there once the ragdoll has settled.
#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "gimmicks/RagdollRestraint.h"
#include "humans/HumanBase.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// How far the pinned point may lie from the middle of its cuff, in world units (a cuff is 0.8).
constexpr float kOnTheCuff = 0.15f;

class LevelCuffs : public testing_support::EngineTest {
protected:
    LevelCuffs() { Resources::SetRoot(GAME_SOURCE_ASSETS); }
};

// The world point a cuff's joint pins: its anchor on the bone it sits on.
Vec3 PinnedPoint(const FixedJoint& joint) {
    return joint.transform()->TransformPoint(joint.anchor());
}

float DistanceXY(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST_F(LevelCuffs, EachCuffPinsItsCharactersBoneWhereTheCuffIsAndHoldsItThere) {
    auto table = Resources::Load<NewGame::LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < table->Count(); ++i) {
        const std::string& path = table->levelMetaDataList[static_cast<size_t>(i)].loadPath;
        SCOPED_TRACE(path);
        auto tpl = Resources::Load<ObjectTemplate>(path);
        ASSERT_NE(tpl, nullptr);
        GameObject* level = Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
        auto* character = level->GetComponentInChildren<HumanBase>();
        ASSERT_NE(character, nullptr);
        std::vector<RagdollRestraint*> cuffs;
        level->GetComponentsInChildren(cuffs);
        ASSERT_FALSE(cuffs.empty()) << "a level with nothing to break is over at once";
        for (RagdollRestraint* cuff : cuffs) {
            SCOPED_TRACE(cuff->gameObject()->name());
            FixedJoint* joint = cuff->TargetFixedJoint();
            ASSERT_NE(joint, nullptr);
            EXPECT_TRUE(joint->transform()->IsChildOf(character->transform()))
                << "the cuff holds a bone of the level's character";
            EXPECT_EQ(joint->connectedBody(), nullptr) << "pinned to the world";
            EXPECT_LT(DistanceXY(PinnedPoint(*joint), cuff->transform()->position()), kOnTheCuff);
        }
        // Two seconds without a shot: the ragdoll hangs from its cuffs and none lets go.
        Frames(120);
        for (RagdollRestraint* cuff : cuffs) {
            SCOPED_TRACE(cuff->gameObject()->name());
            FixedJoint* joint = cuff->TargetFixedJoint();
            ASSERT_NE(joint, nullptr);
            EXPECT_TRUE(joint->isHolding());
            EXPECT_FALSE(cuff->IsDestroyed());
            EXPECT_LT(DistanceXY(PinnedPoint(*joint), cuff->transform()->position()), kOnTheCuff);
        }
        EXPECT_EQ(level->GetComponent<NewGame::Level>()->CurrentState(),
                  NewGame::Level::State::Playing);
        GameObject::Destroy(level);
        Frames(1);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}
