/*
 * Drives a flipper built by hand, with two kinematic paddles, by pressing and releasing a
 * simulated pointer and stepping the physics. A test adds its paddles and their hinge points first
 * and only then runs steps, since the first step already finds them at their resting angle.
 * Pointer state is read by the physics step, so each press or release is followed by at least one
 * step before anything is checked. Angles mirror each other: a raised left paddle stands at -45, a
 * raised right one at 45.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gimmicks/Flipper.h"
#include "gimmicks/GimmickFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "support/NearVectors.h"

using namespace engine;
using testing_support::ExpectNear;

namespace {

class Flippers : public gimmick_test::GimmickTest {
protected:
    Flippers() {
        GameObject* o = GameObject::Create("Flippers");
        flipper_ = o->AddComponent<Flipper>();
        auto* sound = o->AddComponent<AudioSource>();
        sound->clip = std::make_shared<AudioClip>("flip", std::vector<float>(100, 0.5f), 1, 1000);
        flipper_->flipperAudio = sound;
    }
    // A paddle 1.6 long lying along x, hinged 0.7 from its middle on the inner side: the left
    // one reaches out to -x, the right one to +x.
    Rigidbody2D* AddPaddle(const char* name, Vec2 hinge, float side) {
        GameObject* o = GameObject::Create(name, flipper_->transform());
        // For the left paddle, hinge x -0.3 and side -1 put the middle at -1.0, so it spans -1.8
        // to -0.2 and the hinge sits 0.1 inside its inner end.
        o->transform()->SetPosition({hinge.x + side * 0.7f, hinge.y, 0});
        auto* body = o->AddComponent<Rigidbody2D>();
        // Kinematic, so neither gravity nor a resting ball moves the paddle.
        body->SetBodyType(RigidbodyType2D::Kinematic);
        o->AddComponent<BoxCollider2D>()->SetSize({1.6f, 0.3f});
        return body;
    }
    void AddPair() {
        flipper_->flipperLeftRb = left_ = AddPaddle("Left", {-0.3f, 0}, -1);
        flipper_->flipperRightRb = right_ = AddPaddle("Right", {0.3f, 0}, 1);
        // In the paddle's own space: from the left middle at -1.0, 0.7 along x leads back to the
        // hinge at -0.3.
        flipper_->newCenterOfMassLeft = {0.7f, 0};
        flipper_->newCenterOfMassRight = {-0.7f, 0};
    }
    InputSystem& input() { return engine_->System<InputSystem>(); }
    int FlipSounds() const {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), "flip"));
    }

    Flipper* flipper_;
    Rigidbody2D* left_ = nullptr;
    Rigidbody2D* right_ = nullptr;
};

}  // namespace

TEST_F(Flippers, APressRaisesBothPaddlesInOneStepAboutTheirHingesAndAReleaseDropsThem) {
    AddPair();
    Steps(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    EXPECT_NEAR(left_->rotation(), 15, 1e-3f);
    EXPECT_NEAR(right_->rotation(), -15, 1e-3f);
    ExpectNear(left_->worldCenterOfMass(), {-0.3f, 0}, 1e-4f);
    ExpectNear(right_->worldCenterOfMass(), {0.3f, 0}, 1e-4f);
    // A second round shows that the hinge does not drift as swings add up.
    for (int round = 0; round < 2; ++round) {
        input().PointerDown({100, 100});
        Steps(1);
        EXPECT_NEAR(left_->rotation(), -45, 1e-3f);
        EXPECT_NEAR(right_->rotation(), 45, 1e-3f);
        ExpectNear(left_->worldCenterOfMass(), {-0.3f, 0}, 1e-4f);  // the hinge stays put
        ExpectNear(right_->worldCenterOfMass(), {0.3f, 0}, 1e-4f);
        input().PointerUp({100, 100});
        Steps(1);
        EXPECT_NEAR(left_->rotation(), 15, 1e-3f);
        EXPECT_NEAR(right_->rotation(), -15, 1e-3f);
        ExpectNear(left_->worldCenterOfMass(), {-0.3f, 0}, 1e-4f);
    }
}

TEST_F(Flippers, HoldingOneSecondAtFiftyStepsStartsTheSoundFiftyTimes) {
    AddPair();
    Steps(5);
    EXPECT_EQ(FlipSounds(), 0);
    input().PointerDown({100, 100});
    Steps(50);
    // The sound starts again on every step while held, not once per press, so 50 steps give 50
    // starts.
    EXPECT_EQ(FlipSounds(), 50);
    input().PointerUp({100, 100});
    Steps(10);
    EXPECT_EQ(FlipSounds(), 50);
}

TEST_F(Flippers, ABallRestingOnAPaddleIsLaunchedUpwards) {
    AddPair();
    GameObject* wall = GameObject::Create("Wall");  // holds the ball at the drooping tip
    // The wall's face is at x = -2.05 and the drooping tip near -1.75. The gap of 0.3 is narrower
    // than the ball's 0.5, so the ball cannot fall through.
    wall->transform()->SetPosition({-2.15f, 0, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({0.2f, 3});
    gimmick_test::CountingBall* ball = AddBall({-1.5f, 1.0f, 0});
    // Two seconds to fall and settle, so the speed measured later comes from the paddle and not
    // from a bounce.
    Steps(100);
    ASSERT_LT(ball->RB2D()->velocity().Length(), 0.1f) << "it rests in the wedge";
    float restingY = ball->transform()->position().y;
    input().PointerDown({100, 100});
    Steps(1);
    EXPECT_GT(ball->RB2D()->velocity().y, 4) << "batted up";
    Steps(10);
    EXPECT_GT(ball->transform()->position().y, restingY + 0.5f);
}

TEST_F(Flippers, AMissingPaddleIsNamedInAWarningAndTheOtherStillSwings) {
    flipper_->flipperRightRb = right_ = AddPaddle("Right", {0.3f, 0}, 1);
    flipper_->newCenterOfMassRight = {-0.7f, 0};
    Steps(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Flipper \"Flippers\": no flipperLeftRb"), 1)
        << log_.Dump();
    input().PointerDown({100, 100});
    Steps(1);
    EXPECT_NEAR(right_->rotation(), 45, 1e-3f);
    // One start for one step held, although only one paddle is there to swing.
    EXPECT_EQ(FlipSounds(), 1);
}

// In slow motion most frames run no physics step: a press made in one of them still counts.
TEST_F(Flippers, APressMadeInAFrameWithoutAStepRaisesThePaddlesAtTheNextStep) {
    AddPair();
    Steps(1);
    input().PointerDown({100, 100});
    Frames(1, 0.005f);  // a quarter of a step: none runs
    EXPECT_NEAR(left_->rotation(), 15, 1e-3f);
    // Five frames of 0.005 s add up to 0.025 s, past the 0.02 s a physics step needs.
    Frames(4, 0.005f);
    EXPECT_NEAR(left_->rotation(), -45, 1e-3f);
    EXPECT_NEAR(right_->rotation(), 45, 1e-3f);
}
