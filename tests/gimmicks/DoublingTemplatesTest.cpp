/*
 * Loads gimmicks from their shipped JSON templates into a running world and checks that they
 * arrive complete, wired and moving at the configured rates. The first test places four gimmicks
 * well apart, starts three of them by hand and runs half a second before measuring; the flipper
 * gets no such call and is judged by its answer to a pointer press. The second puts a ball above a
 * gate and follows it until two come out. The expected numbers rest on the templates' settings, so
 * an edit there can fail these tests with no change in code.
 */
#include <memory>
#include <string>

#include "balls/BallManager.h"
#include "gimmicks/CircleShield.h"
#include "gimmicks/Flipper.h"
#include "gimmicks/GimmickFixture.h"
#include "gimmicks/MultipleGate.h"
#include "gimmicks/PlacedTemplates.h"
#include "gimmicks/Spinner.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace engine;
using gimmick_test::AllDrawn;
using gimmick_test::Place;

namespace {

class MovingTemplates : public gimmick_test::GimmickTest {
protected:
    InputSystem& input() { return engine_->System<InputSystem>(); }
};

}  // namespace

TEST_F(MovingTemplates, TheGateShieldSpinnerAndFlipperLoadCleanDrawnAndWired) {
    GameObject* gate = Place("templates/MultipleGate.json", {0, 0, 0});
    GameObject* shield = Place("templates/CircleShield.json", {5, 0, 0});
    GameObject* spinner = Place("templates/Spinner.json", {10, 0, 0});
    GameObject* flipper = Place("templates/Flipper.json", {0, -6, 0});
    ASSERT_TRUE(gate && shield && spinner && flipper);
    for (GameObject* o : {gate, shield, spinner, flipper}) {
        SCOPED_TRACE(o->name());
        EXPECT_TRUE(AllDrawn(*o)) << "every part has a mesh and a material";
        EXPECT_FALSE(o->GetComponentsInChildren<Collider2D>().empty());
    }
    auto* g = gate->GetComponent<MultipleGate>();
    EXPECT_EQ(g->generatePoint.get(), gate->transform()->Find("GeneratePoint"));
    EXPECT_EQ(g->animationTarget.get(), gate->transform()->Find("Sign"));
    EXPECT_TRUE(gate->GetComponent<Collider2D>()->isTrigger());
    g->ManualStart();
    shield->GetComponent<CircleShield>()->ManualStart();
    spinner->GetComponent<Spinner>()->ManualStart();
    Steps(25);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    EXPECT_TRUE(shield->GetComponent<CircleShield>()->IsTurning());
    // Steps(25) ran 0.5 s, an eighth of the 4 s turn, so the shield should stand at 360 / 8 = 45
    // degrees.
    EXPECT_NEAR(shield->transform()->eulerAngles().z, 360.f / 4 / 2, 2) << "a turn in 4 s";
    // Half a second at 120 degrees a second is 60 degrees, turned the negative way, so the angle
    // reads 300 rather than -60.
    EXPECT_NEAR(spinner->transform()->eulerAngles().z, 360 - 60, 1) << "120 degrees a second";

    auto* f = flipper->GetComponent<Flipper>();
    ASSERT_TRUE(f->flipperLeftRb && f->flipperRightRb && f->flipperAudio);
    EXPECT_EQ(f->flipperAudio->clip->name(), "audio/flip.wav");
    // Read at rest, to compare with after the press: the paddle swings 60 degrees from 15 to -45,
    // yet this point must not move.
    Vec2 leftHinge = f->flipperLeftRb->worldCenterOfMass();
    EXPECT_NEAR(f->flipperLeftRb->rotation(), 15, 1e-3f);
    input().PointerDown({10, 10});
    Steps(1);
    EXPECT_NEAR(f->flipperLeftRb->rotation(), -45, 1e-3f);
    EXPECT_NEAR(f->flipperRightRb->rotation(), 45, 1e-3f);
    EXPECT_NEAR(Vec2::Distance(f->flipperLeftRb->worldCenterOfMass(), leftHinge), 0, 1e-4f);
    EXPECT_NEAR(leftHinge.x, -0.2f, 1e-4f) << "hinged at the inner end";
}

TEST_F(MovingTemplates, ABallThroughTheShippedGateLeavesAsAPairBelowIt) {
    GameObject* gate = Place("templates/MultipleGate.json", {0, 0, 0});
    auto* balls = GameObject::Create("Balls")->AddComponent<BallManager>();
    GameObject* ball = Place("templates/ball.json", {0.2f, 2, 0});
    ball->transform()->SetParent(balls->transform(), true);
    balls->ManualStart();
    auto* g = gate->GetComponent<MultipleGate>();
    g->SetBallManager(balls);
    g->ManualStart();
    // Polling after each step catches the pair in the step that brings the count to two, before
    // falling has carried either ball away from its starting place.
    ASSERT_TRUE(StepUntil([&] { return balls->AllBalls().size() == 2; }));
    for (const auto& b : balls->AllBalls()) {
        EXPECT_NEAR(b->transform()->position().y, -0.45f, 1e-4f);
        EXPECT_NEAR(std::abs(b->transform()->position().x), 0.5f, 1e-4f);
    }
    Steps(30);
    for (const auto& b : balls->AllBalls()) EXPECT_LT(b->transform()->position().y, -1);
}
