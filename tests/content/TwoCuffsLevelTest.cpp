// The two-cuff level: aimed shots break both cuffs that hold the ragdoll by a hand and a foot, and
// the level completes when the second one goes; balls that miss come back to the cannon from the
// floor.
#include <functional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "game/Level.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/input/InputSystem.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TwoCuffsLevel : public testing_support::EngineTest {
protected:
    TwoCuffsLevel() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        Screen::SetSize(720, 1280);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetPosition({0, 0, -20});
        camera_ = eye->AddComponent<Camera>();
        camera_->nearClipPlane = 0.5f;  // the aim plane, halfway between the clip planes, is z = 0
        camera_->farClipPlane = 39.5f;
        auto tpl = Resources::Load<ObjectTemplate>("levels/Level02.json");
        level_ = Instantiate(*tpl, {0, 0, 0}, Quat::Identity())->GetComponent<NewGame::Level>();
    }
    RagdollRestraint* Cuff(const char* name) const {
        Transform* cuff = level_->transform()->Find(std::string("Gimmicks/") + name);
        return cuff ? cuff->GetComponent<RagdollRestraint>() : nullptr;
    }
    void ShootAt(Vec3 world) {
        Vec2 at = camera_->WorldToScreenPoint(world).xy();
        auto& input = engine_->System<InputSystem>();
        input.PointerDown(at);
        Frames(2, kStep);
        input.PointerUp(at);
    }
    bool StepUntil(const std::function<bool()>& done, int maxSteps) {
        for (int i = 0; i < maxSteps && !done(); ++i) Frames(1, kStep);
        return done();
    }
    static constexpr float kStep = 0.02f;
    Camera* camera_ = nullptr;
    NewGame::Level* level_ = nullptr;
};

}  // namespace

TEST_F(TwoCuffsLevel, ShotsAtTheCuffsFreeTheRagdollAndCompleteTheLevel) {
    RagdollRestraint* left = Cuff("LeftCuff");
    RagdollRestraint* foot = Cuff("FootCuff");
    ASSERT_TRUE(left && foot);
    auto* cannon = level_->GetComponentInChildren<PipeCannon>();
    ASSERT_TRUE(StepUntil([&] { return cannon->MagazineQueue().size() == 3; }, 150))
        << "every ball drops into the cannon";
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
    Ref<FixedJoint> leftJoint(left->TargetFixedJoint());
    Ref<FixedJoint> footJoint(foot->TargetFixedJoint());
    ASSERT_TRUE(leftJoint && footJoint);
    EXPECT_TRUE(leftJoint->isHolding() && footJoint->isHolding());
    Frames(75, kStep);
    EXPECT_EQ(cannon->MagazineQueue().size(), 3u);
    EXPECT_EQ(log_.Count(LogLevel::Info, "ResetPosition"), 0)
        << "held balls wait as long as needed";
    Transform* arm = level_->transform()->Find("Carl/LeftLowerArm");
    float armHeight = arm->position().y;
    // The lower arm's middle is a quarter unit below the hand that the cuff holds.
    EXPECT_NEAR(arm->position().y, left->transform()->position().y - 0.27f, 0.1f)
        << "the pinned ragdoll hangs in place";

    ShootAt(left->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return left->IsDestroyed(); }, 100))
        << "the volley breaks the left cuff";
    Frames(1, kStep);
    EXPECT_FALSE(leftJoint) << "its joint is gone";
    if (!foot->IsDestroyed()) {
        EXPECT_FLOAT_EQ(footJoint->massScale(), 10) << "the cuff left holds twice as firmly";
        EXPECT_EQ(level_->CurrentState(), NewGame::Level::State::Playing);
        // Hanging by one cuff the body swings across the line of fire, so a volley may hit it
        // instead; a few volleys at the foot must break it.
        for (int volley = 0; volley < 3 && !foot->IsDestroyed(); ++volley) {
            ASSERT_TRUE(StepUntil([&] { return !cannon->MagazineQueue().empty(); }, 600))
                << "a ball comes back to the cannon";
            ShootAt(foot->transform()->position());
            StepUntil([&] { return foot->IsDestroyed(); }, 100);
        }
        ASSERT_TRUE(foot->IsDestroyed()) << "volleys at the foot break its cuff";
        Frames(1, kStep);
    }
    EXPECT_EQ(level_->CurrentState(), NewGame::Level::State::Completed);
    Frames(30, kStep);
    EXPECT_LT(arm->position().y, armHeight - 0.5f) << "the freed ragdoll drops";
}

TEST_F(TwoCuffsLevel, BallsThatMissComeBackToTheCannonFromTheFloor) {
    auto* cannon = level_->GetComponentInChildren<PipeCannon>();
    ASSERT_TRUE(StepUntil([&] { return cannon->MagazineQueue().size() == 3; }, 150));
    ShootAt({3, -3, 0});  // wide of both cuffs
    Frames(30, kStep);
    ASSERT_TRUE(cannon->MagazineQueue().empty());
    EXPECT_TRUE(StepUntil([&] { return cannon->MagazineQueue().size() == 3; }, 600))
        << "a ball resting on the floor goes back to its start above the cannon";
    EXPECT_GT(log_.Count(LogLevel::Info, "ResetPosition"), 0);
}
