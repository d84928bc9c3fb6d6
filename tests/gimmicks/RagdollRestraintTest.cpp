/*
 * Drops balls and rocks on two restraints built from one template and checks what a break does to
 * the sound, the block, the effect, the joints, the character and the level. LevelJson writes the
 * scene; Load instantiates it, runs one step and caches both cuffs with their joints. The tests
 * then add bodies above a cuff and step until it reports itself destroyed. Load has to come first
 * in a test, because the cached pointers are null until then. Some results are due in the step of
 * the break and others one step later, so the order of checks and steps matters.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game/Level.h"
#include "gimmicks/GimmickFixture.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/FindObjects.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"

using namespace engine;

namespace {

// A character that counts how often it is told to celebrate.
class CountingHuman : public HumanBase {
public:
    // Counts calls, because CurrentReactionType() reads the same after one celebration as after
    // two.
    int celebrations = 0;
    void CelebrateReaction() override {
        // The base still sets the reaction, which a test reads back through CurrentReactionType().
        HumanBase::CelebrateReaction();
        ++celebrations;
    }
};

}  // namespace

// The level's JSON asks for "CountingHuman" by name, so the type has to be registered before the
// level is instantiated.
ENGINE_REGISTER_COMPONENT(CountingHuman, HumanBase)

namespace {

// Two shipped restraints side by side, each pinning a 3D part to the world; the second can be
// left without its joint and the first given another effect scale.
std::string LevelJson(bool secondHasJoint, float effectScale = 1) {
    // The comma belongs to the optional field: without a joint the string is empty and the object
    // ends right after "human", which keeps the JSON valid both ways.
    std::string second = secondHasJoint ? R"(, "targetFixedJoint": "Ragdoll/Right")" : "";
    // Doubled braces are fmt's escape for literal ones. Only the two single pairs are filled: the
    // left cuff's effectScale, then the right cuff's optional field.
    return fmt::format(R"({{"name": "Playfield", "components": [{{"type": "Level"}}], "children": [
        {{"name": "Gimmicks", "components": [{{"type": "GimmickManager"}}], "children": [
            {{"template": "templates/RagdollRestraint.json", "name": "LeftCuff", "position": [-2, 0, 0],
             "components": [{{"type": "RagdollRestraint", "targetFixedJoint": "Ragdoll/Left", "human": "Ragdoll",
                             "effectScale": {}}}]}},
            {{"template": "templates/RagdollRestraint.json", "name": "RightCuff", "position": [2, 0, 0],
             "components": [{{"type": "RagdollRestraint", "human": "Ragdoll"{}}}]}}]}},
        {{"name": "Ragdoll", "components": [{{"type": "CountingHuman"}}], "children": [
            {{"name": "Left", "position": [-2, 0, 1], "components": [{{"type": "Rigidbody"}},
                {{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}}, {{"type": "FixedJoint"}}]}},
            {{"name": "Right", "position": [2, 0, 1], "components": [{{"type": "Rigidbody"}},
                {{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}}, {{"type": "FixedJoint"}}]}}]}}]}})",
                       effectScale, second);
}

class Restraints : public gimmick_test::GimmickTest {
protected:
    // Must run before a test touches the members. With `secondHasJoint` false, rightJoint_ stays
    // null.
    void Load(bool secondHasJoint = true, float effectScale = 1) {
        auto tpl = ObjectTemplate::FromJson(Json::parse(LevelJson(secondHasJoint, effectScale)),
                                            "levels/restraints.json");
        level_ = Instantiate(*tpl, {0, 0, 0}, Quat::Identity())->GetComponent<NewGame::Level>();
        Steps(1);  // the level starts its managers
        left_ = Cuff("LeftCuff");
        right_ = Cuff("RightCuff");
        // Kept separately because TargetFixedJoint() returns null once the cuff's joint is gone.
        leftJoint_ = left_->TargetFixedJoint();
        rightJoint_ = right_->TargetFixedJoint();
    }
    RagdollRestraint* Cuff(const char* name) {
        return level_->transform()
            ->Find(std::string("Gimmicks/") + name)
            ->GetComponent<RagdollRestraint>();
    }
    // Searches the whole scene by object name, since an effect has no parent under which to look
    // for it.
    static std::vector<Transform*> Effects() {
        std::vector<Transform*> all, roots;
        FindObjectsOfType(all);
        for (Transform* t : all)
            if (t->gameObject()->name() == "RestraintBreakEffect") roots.push_back(t);
        return roots;
    }

    NewGame::Level* level_ = nullptr;
    RagdollRestraint* left_ = nullptr;
    RagdollRestraint* right_ = nullptr;
    FixedJoint* leftJoint_ = nullptr;
    FixedJoint* rightJoint_ = nullptr;
};

}  // namespace

TEST_F(Restraints, AFallingBallBreaksItOnceAndTheRemainingJointStiffens) {
    Load();
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    ASSERT_TRUE(leftJoint_ && rightJoint_);
    // The value while both restraints hold; the check for 10 further down builds on it.
    EXPECT_FLOAT_EQ(rightJoint_->massScale(), 5);
    // Starts straight above the left cuff at x = -2, four units away from the right one, which
    // must stay whole.
    gimmick_test::CountingBall* ball = AddBall({-2, 2, 0});

    ASSERT_TRUE(StepUntil([&] { return left_->IsDestroyed(); }, 100));
    // Comparing the whole list also catches a second sound, not just a wrong one.
    EXPECT_EQ(sounds_, std::vector<std::string>{"audio/break.wav"});
    EXPECT_FALSE(left_->GetComponentInChildren<MeshRenderer>()->enabled()) << "the block is hidden";
    EXPECT_FALSE(left_->GetComponent<Collider2D>()->enabled());
    EXPECT_TRUE(left_->gameObject()->activeSelf()) << "so its sound plays out";
    EXPECT_EQ(Effects().size(), 1u);
    // The ball was falling when it hit, so this shows that the collision still pushed back
    // although the collider is disabled by the end of the same step.
    EXPECT_GT(ball->RB2D()->velocity().y, -0.5f) << "it bounced off in the step of the hit";

    Steps(1);  // the joint goes at the end of the frame, and the manager rescales the rest
    EXPECT_EQ(left_->TargetFixedJoint(), nullptr);
    // Searched again from the ragdoll part, because leftJoint_ points to a destroyed component by
    // now.
    EXPECT_EQ(level_->transform()->Find("Ragdoll/Left")->GetComponent<FixedJoint>(), nullptr);
    EXPECT_FLOAT_EQ(rightJoint_->massScale(), 10) << "two restraints, one left: 5 * 2 / 1";
    EXPECT_TRUE(rightJoint_->isHolding());
    EXPECT_EQ(level_->CurrentState(), NewGame::Level::State::Playing);

    Steps(60);  // the ball falls through where the block was
    EXPECT_LT(ball->transform()->position().y, -2);
    EXPECT_EQ(sounds_.size(), 1u);
    EXPECT_TRUE(right_->gameObject()->GetComponent<Collider2D>()->enabled());
    Steps(30);
    EXPECT_TRUE(Effects().empty()) << "the one-shot effect removed itself";
}

TEST_F(Restraints, TwoBallsTouchingInOneStepBreakItOnce) {
    Load();
    // The balls start 0.28 to either side of the cuff at x = 2 and at the same height, so they
    // reach it in the same step.
    gimmick_test::CountingBall* a = AddBall({1.72f, 2, 0});
    gimmick_test::CountingBall* b = AddBall({2.28f, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return right_->IsDestroyed(); }, 100));
    // Without these two checks the test would also pass if only one ball had touched the block,
    // and would prove nothing about double hits.
    EXPECT_GT(a->RB2D()->velocity().y, -0.5f) << "both touched in the breaking step";
    EXPECT_GT(b->RB2D()->velocity().y, -0.5f);
    // Gives a second break that comes late time to show itself in the counts below.
    Steps(5);
    EXPECT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(Effects().size(), 1u);
    auto* human = level_->transform()->Find("Ragdoll")->GetComponent<CountingHuman>();
    EXPECT_EQ(human->celebrations, 1) << "one celebration per break";
    EXPECT_EQ(human->CurrentReactionType(), HumanReactionType::Celebrate);
    // Both cuffs share one human and one manager, yet only the one that was hit may break.
    EXPECT_FALSE(left_->IsDestroyed());
}

TEST_F(Restraints, TheEffectIsScaledAndSpunAtTheBreak) {
    Load(true, 2);
    AddBall({-2, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return left_->IsDestroyed(); }, 100));
    std::vector<Transform*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    Transform* t = effects[0];
    // Without a parent, the local scale checked next is also the world scale.
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(t->localScale(), {2, 2, 2}), 0, 1e-5f);
    EXPECT_NEAR(Vec3::Distance(t->position(), {-2, 0, 0}), 0, 1e-5f);
    // The identity has w = 1, and q and -q are the same rotation, hence the absolute value. Below
    // 0.9999 means a turn of more than about 1.6 degrees.
    EXPECT_LT(std::abs(t->rotation().w), 0.9999f) << "a random orientation";
}

TEST_F(Restraints, OnlyBallsBreakIt) {
    Load();
    // Same place and height as the ball that breaks the cuff in the other tests, so only the kind
    // of body differs.
    AddRock({-2, 2, 0});
    Steps(60);
    EXPECT_FALSE(left_->IsDestroyed());
    EXPECT_TRUE(sounds_.empty());
    EXPECT_TRUE(leftJoint_->isHolding());
}

TEST_F(Restraints, OneWithoutAJointIsReportedAndTheLevelStillCompletes) {
    Load(false);
    // The warning has already been logged by the step inside Load.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "RagdollRestraint \"RightCuff\": no targetFixedJoint"),
              1)
        << log_.Dump();
    AddBall({2, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return right_->IsDestroyed(); }, 100));
    Steps(1);
    // The cuff without a joint broke as usual, but the left one still holds, so the level goes on.
    EXPECT_EQ(level_->CurrentState(), NewGame::Level::State::Playing);
    AddBall({-2, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return left_->IsDestroyed(); }, 100));
    // Read without a further step: the level completes in the step in which the last restraint
    // breaks.
    EXPECT_EQ(level_->CurrentState(), NewGame::Level::State::Completed);
    EXPECT_EQ(sounds_.size(), 2u);
}
