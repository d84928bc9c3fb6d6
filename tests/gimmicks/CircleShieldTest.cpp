/*
 * Checks that a shield turns its kinematic body at a steady rate, pushes balls with its arm, and
 * stays still with a warning when its setup is unusable. AddShield builds the object, hands over
 * the body and only then calls ManualStart, because the start is where the setup is judged.
 * Gravity is zero, so a ball moves only when the arm hits it. Angles are compared as signed
 * differences, which lets the turning run past 360 degrees.
 */
#include <cmath>

#include "gimmicks/CircleShield.h"
#include "gimmicks/GimmickFixture.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/Physics2DWorld.h"

using namespace engine;

namespace {

// The body a shield turns is configured on the object; tests hand it over directly.
class TestShield : public CircleShield {
public:
    void Turn(Rigidbody2D* body) { gimmickRigidbody = body; }
};

class Shields : public gimmick_test::GimmickTest {
protected:
    Shields() { Physics2DWorld::Current()->SetGravity({0, 0}); }

    // One arm of a ring, reaching 1.5 up from the centre at angle 0.
    TestShield* AddShield(float duration, float authoredAngle = 0, bool withBody = true) {
        GameObject* o = GameObject::Create("Shield");
        o->transform()->SetEulerAngles({0, 0, authoredAngle});
        auto* shield = o->AddComponent<TestShield>();
        shield->duration = duration;
        if (withBody) {
            auto* body = o->AddComponent<Rigidbody2D>();
            body->SetBodyType(RigidbodyType2D::Kinematic);
            auto* arm = o->AddComponent<BoxCollider2D>();
            arm->SetSize({0.2f, 1.5f});
            // Moving the box up by half its height puts its lower end on the pivot, so the arm
            // spans 0 to 1.5.
            arm->SetOffset({0, 0.75f});
            shield->Turn(body);
        }
        shield->ManualStart();
        return shield;
    }
    static float Angle(const CircleShield* shield) { return shield->transform()->eulerAngles().z; }
    // The remainder lies within -180 to 180, so a step across the wrap still reads as a small
    // turn: from 358 to 1.6 gives 3.6, not -356.4.
    static float Turned(float from, float to) { return std::remainder(to - from, 360.f); }
};

}  // namespace

TEST_F(Shields, ATurnPerDurationFromTheAuthoredAngleEndlesslyAndWithoutAJump) {
    for (float authored : {0.f, 30.f}) {
        SCOPED_TRACE(testing::Message() << "authored at " << authored);
        CircleShield* shield = AddShield(2, authored);
        EXPECT_TRUE(shield->IsTurning());
        // The tween sets each target after the frame's step: the body follows one step behind.
        Steps(1);
        float last = Angle(shield);
        EXPECT_NEAR(last, authored, 1e-3f);
        for (int step = 1; step <= 250; ++step) {  // two and a half turns
            Steps(1);
            float now = Angle(shield);
            // A full turn in 2 s at 0.02 s a step is 360 / 100 = 3.6 degrees.
            EXPECT_NEAR(Turned(last, now), 3.6f, 0.05f) << "step " << step;
            last = now;
            if (step == 50) {
                EXPECT_NEAR(Turned(authored, now), 180, 0.1f) << "half a turn a second";
            }
        }
        EXPECT_NEAR(Turned(authored + 180, Angle(shield)), 0, 0.2f);
        Object::DestroyImmediate(shield->gameObject());
    }
}

TEST_F(Shields, TheTurningArmPushesABallInItsWay) {
    AddShield(1);
    gimmick_test::CountingBall* ball = AddBall({-1, 0.8f, 0});  // a quarter turn ahead of the arm
    ball->RB2D()->SetGravityScale(0);
    // One turn a second is 7.2 degrees a step, so 20 steps sweep 144 degrees counterclockwise from
    // straight up. On the left side the arm is moving down, hence the negative y velocity.
    Steps(20);
    EXPECT_GT(ball->RB2D()->velocity().Length(), 1) << "swept along";
    EXPECT_LT(ball->RB2D()->velocity().y, 0);
}

TEST_F(Shields, WithoutBodyOrWithoutAPositiveDurationAShieldWarnsAndStaysStill) {
    struct Case {
        float duration;
        bool withBody;
        const char* warning;
    };
    // NaN has its own case because each ordered comparison with it is false, so a check for
    // duration <= 0 alone would let it through.
    for (Case c : {Case{1, false, "no gimmickRigidbody"}, Case{0, true, "duration 0"},
                   Case{-1, true, "duration -1"}, Case{NAN, true, "duration nan"}}) {
        SCOPED_TRACE(c.warning);
        CircleShield* shield = AddShield(c.duration, 10, c.withBody);
        Steps(10);
        EXPECT_FALSE(shield->IsTurning());
        EXPECT_NEAR(Angle(shield), 10, 1e-4f);
        EXPECT_EQ(log_.Count(LogLevel::Warning, "CircleShield \"Shield\""), 1) << log_.Dump();
        EXPECT_EQ(log_.Count(LogLevel::Warning, c.warning), 1) << log_.Dump();
        // The log is emptied so that the next case counts its own warnings from zero.
        log_.Clear();
        Object::DestroyImmediate(shield->gameObject());
    }
}
