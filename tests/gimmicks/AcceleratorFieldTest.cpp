/*
 * Checks how a trigger field launches balls and how long its renderers stay in the lit material.
 * The fixture builds the field with two renderers and a sound, but leaves ManualStart to each test
 * so that the setup can still be changed before it. Some tests drop a real ball through the
 * physics, while others call the enter and exit handlers by hand to control their timing exactly.
 * A physics step is 0.02 s, so the 0.8 s delay before the field goes dark is 40 steps.
 */
#include "gimmicks/AcceleratorField.h"
#include "gimmicks/GimmickFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;
using gimmick_test::CountingBall;

namespace {

// A 2 x 2 field at the origin, turned a quarter about z so that its up axis is world -x.
class Fields : public gimmick_test::GimmickTest {
protected:
    Fields() {
        GameObject* o = GameObject::Create("Field");
        o->transform()->SetEulerAngles({0, 0, 90});
        auto* area = o->AddComponent<BoxCollider2D>();
        area->SetIsTrigger(true);
        area->SetSize({2, 2});
        field_ = o->AddComponent<AcceleratorField>();
        field_->forceMultiplier = 6;
        for (const char* name : {"Plate", "Arrow"}) {
            auto* r = GameObject::Create(name, o->transform())->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(rest_);
            renderers_.push_back(r);
            field_->fieldRenderers.emplace_back(r);
        }
        field_->defaultMaterial = rest_;
        field_->triggeredMaterial = lit_;
        auto* sound = o->AddComponent<AudioSource>();
        sound->clip = std::make_shared<AudioClip>("shock", std::vector<float>(100, 0.5f), 1, 1000);
        field_->shockAudioSource = sound;
        Drive(field_);
    }
    bool Shows(const std::shared_ptr<Material>& m) const {
        for (MeshRenderer* r : renderers_)
            if (r->sharedMaterial() != m) return false;
        return true;
    }
    // A ball out of the way, for calling the trigger handlers by hand.
    Collider2D* Bystander(float x) {
        // At a height of 20 and without gravity the ball stays clear of the field, so the handler
        // calls made by the test are the only enters and exits.
        CountingBall* ball = AddBall({x, 20, 0});
        ball->RB2D()->SetGravityScale(0);
        return ball->GetComponent<Collider2D>();
    }

    AcceleratorField* field_;
    std::vector<MeshRenderer*> renderers_;
    std::shared_ptr<Material> rest_ = std::make_shared<Material>("rest");
    std::shared_ptr<Material> lit_ = std::make_shared<Material>("lit");
};

}  // namespace

TEST_F(Fields, ATurnedFieldStopsAFallingBallAndLaunchesItAlongItsUpAxis) {
    field_->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "AcceleratorField"), 0) << log_.Dump();
    CountingBall* ball = AddBall({0, 4, 0});  // arrives at about 7 m/s
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    // The push is forceMultiplier along the field's up axis: 6 times world -x gives -6.
    EXPECT_NEAR(ball->pushes[0].x, -6, 1e-4f);
    EXPECT_NEAR(ball->pushes[0].y, 0, 1e-4f);
    EXPECT_EQ(sounds_, std::vector<std::string>{"shock"});
    EXPECT_TRUE(Shows(lit_));
    EXPECT_FALSE(field_->IsLit()) << "the countdown starts only when the ball leaves";
    Steps(1);
    EXPECT_NEAR(ball->RB2D()->velocity().x, -6, 1e-3f);
    // One step of gravity adds only about 0.2 m/s, so a tolerance of 0.5 still tells a stopped
    // fall from one of 7 m/s.
    EXPECT_NEAR(ball->RB2D()->velocity().y, 0, 0.5f) << "its fall was stopped";

    ASSERT_TRUE(StepUntil([&] { return field_->IsLit(); }));
    int steps = 0;
    // The limit of 100 steps ends the loop even if the field stays lit.
    while (field_->IsLit() && steps < 100) {
        EXPECT_TRUE(Shows(lit_));
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps, 40, 1) << "back to rest 0.8 s after the ball has left";
    EXPECT_TRUE(Shows(rest_));
    EXPECT_EQ(ball->pushes.size(), 1u);
}

TEST_F(Fields, TheFieldStaysLitUntilTheDelayAfterTheLastExit) {
    field_->ManualStart();
    Collider2D* a = Bystander(-5);
    Collider2D* b = Bystander(5);
    field_->HandleTriggerEnter(a);
    field_->HandleTriggerExit(a);
    Steps(25);  // 0.5 s
    field_->HandleTriggerEnter(b);
    Steps(5);
    // b leaves at step 30, before a's countdown would end at step 40. The field must therefore
    // hold until step 70: it is still lit at step 65 and dark at step 71.
    field_->HandleTriggerExit(b);
    Steps(35);  // 0.7 s after b left, 1.2 s after a
    EXPECT_TRUE(field_->IsLit());
    EXPECT_TRUE(Shows(lit_));
    Steps(6);
    EXPECT_FALSE(field_->IsLit());
    EXPECT_TRUE(Shows(rest_));
}

TEST_F(Fields, AnEarlierCountdownCanEndWhileTheNextBallIsStillInside) {
    field_->ManualStart();
    Collider2D* a = Bystander(-5);
    Collider2D* b = Bystander(5);
    field_->HandleTriggerEnter(a);
    field_->HandleTriggerExit(a);
    Steps(15);
    // Entering does not cancel a countdown that is already running: a left at step 0, so the field
    // goes dark at step 40, and the check comes at step 45.
    field_->HandleTriggerEnter(b);
    Steps(30);  // 0.9 s after a left; b is still inside
    EXPECT_FALSE(field_->IsLit());
    EXPECT_TRUE(Shows(rest_));
    field_->HandleTriggerExit(b);
    EXPECT_TRUE(field_->IsLit()) << "its exit starts a new countdown";
    Steps(41);
    EXPECT_FALSE(field_->IsLit());
}

TEST_F(Fields, MissingRenderersAreReportedAtStartAndSkipped) {
    Object::DestroyImmediate(renderers_[1]);
    // Shows reads every entry of renderers_, so the destroyed one has to leave the list. The field
    // keeps its own reference to it, which together with the null added below makes 2 missing out
    // of 3.
    renderers_.pop_back();
    field_->fieldRenderers.emplace_back(nullptr);
    field_->ManualStart();
    EXPECT_EQ(
        log_.Count(LogLevel::Warning, "AcceleratorField \"Field\": 2 of 3 fieldRenderers missing"),
        1)
        << log_.Dump();
    CountingBall* ball = AddBall({0, 2, 0});
    GameObject* rock = AddRock({0.5f, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    EXPECT_TRUE(Shows(lit_));
    Steps(20);
    EXPECT_LT(rock->transform()->position().y, -1) << "no ball: it falls straight through";
    EXPECT_NEAR(rock->transform()->position().x, 0.5f, 1e-4f);

    // With no renderers at all it still launches.
    field_->fieldRenderers.clear();
    field_->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "AcceleratorField \"Field\": no fieldRenderers"), 1);
}
