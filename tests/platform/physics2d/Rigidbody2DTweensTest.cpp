/*
 * Runs an endless rotation tween on a kinematic shield at 60 frames a second. The turn must go
 * forwards through each restart, leave no spin on the body and still knock a ball away.
 */
#include "Physics2DFixture.h"
#include "platform/physics2d/Rigidbody2DTweens.h"
#include "platform/tween/Tweens.h"

using namespace physics2d_test;
using engine::Rigidbody2D;

namespace {
class Rigidbody2DTweens : public Physics2DTest {};
}  // namespace

TEST_F(Rigidbody2DTweens, AnEndlessTurnOfAShieldSweepsBallsAndRestartsWithoutAJump) {
    World().SetGravity({0, 0});
    GameObject* shield = Object("shield", {0, 0});
    auto* rb = Body(shield, engine::RigidbodyType2D::Kinematic);
    shield->AddComponent<engine::BoxCollider2D>()->SetSize({3, 0.2f});
    GameObject* ball = Ball("ball", {1.2f, 0.4f});
    engine::tween::Rotate(*rb, 360, 1)
        .SetEase(math::Ease::Linear)
        .SetLoops(-1, engine::tween::LoopType::Restart);

    float previous = rb->rotation();
    int backwards = 0;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s at 60 frames a second
        // A frame is shorter than the 0.02 s step, so some frames run no step and leave the angle
        // as it was; an unchanged angle doesn't count as backwards.
        Frames(1, 1.f / 60);
        float now = rb->rotation();
        if (now < previous && previous - now < 300) ++backwards;  // a wrap from 360 to 0 is fine
        previous = now;
        EXPECT_EQ(rb->angularVelocity(), 0) << "each move leaves no spin";
    }
    EXPECT_EQ(backwards, 0);
    // At 360 degrees a second one step turns the shield 7.2 degrees, so the tolerance covers a lag
    // of about a step.
    EXPECT_NEAR(rb->rotation(), 180, 12) << "half way through the third turn";
    EXPECT_GT(ball->GetComponent<Rigidbody2D>()->velocity().Length(), 0.5f)
        << "the blade hit the ball";

    engine::Object::Destroy(shield);
    Frames(3, 1.f / 60);  // the tween dies quietly with its body
}
