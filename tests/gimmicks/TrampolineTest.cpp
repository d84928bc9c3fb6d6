/*
 * Drops a ball onto a trampoline built in code and checks the pushes it gets and the short dip of
 * the pad. The fixture assembles the object but does not start it, so each test calls ManualStart
 * itself, and one removes the pad first. CountingBall records each push, which gives the tests
 * both the force and the number of kicks.
 */
#include <algorithm>

#include "gimmicks/GimmickFixture.h"
#include "gimmicks/Trampoline.h"
#include "platform/physics2d/BoxCollider2D.h"

using namespace engine;
using gimmick_test::CountingBall;

namespace {

class Trampolines : public gimmick_test::GimmickTest {
protected:
    Trampolines() {
        GameObject* o = GameObject::Create("Trampoline");
        o->AddComponent<BoxCollider2D>()->SetSize({3, 0.4f});
        pad_ = GameObject::Create("Pad", o->transform())->transform();
        // Half the collider's height of 0.4, so the pad lies on its top face.
        pad_->SetLocalPosition({0, 0.2f, 0});
        trampoline_ = o->AddComponent<Trampoline>();
        trampoline_->trampolinePad = pad_;
    }
    Trampoline* trampoline_;
    Transform* pad_;
};

}  // namespace

TEST_F(Trampolines, ADroppedBallIsThrownBackUpAndThePadDipsAndComesBack) {
    trampoline_->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Trampoline"), 0) << log_.Dump();
    CountingBall* ball = AddBall({0.05f, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    EXPECT_NEAR(ball->pushes[0].Length(), 10, 1e-3f);
    // Of a length of 10, 9.9 upwards leaves room for a tilt of about 8 degrees, caused by the 0.05
    // offset in x.
    EXPECT_GT(ball->pushes[0].y, 9.9f) << "from the centre, so nearly straight up";
    EXPECT_TRUE(trampoline_->isAnimating);

    float lowest = pad_->position().y;
    int steps = 0;
    // The limit keeps an animation that does not end from hanging the test.
    while (trampoline_->isAnimating && steps < 50) {
        Steps(1);
        ++steps;
        lowest = std::min(lowest, pad_->position().y);
    }
    EXPECT_NEAR(lowest, 0.2f - 0.05f, 1e-4f) << "dips by its bounce height";
    EXPECT_NEAR(pad_->position().y, 0.2f, 1e-4f) << "and comes back";
    EXPECT_LE(steps, 7) << "0.05 s down, 0.05 s up";
    EXPECT_GT(ball->RB2D()->velocity().y, 5) << "the ball is on its way up";
}

TEST_F(Trampolines, ABallLyingOnItIsKickedOnEveryStepOfTheContact) {
    trampoline_->ManualStart();
    trampoline_->ballBounceForce = 0.01f;  // too weak to lift it: it keeps lying there
    CountingBall* ball = AddBall({0, 0.45f, 0});
    Steps(40);
    // The first step of a contact reports its beginning; every later one, its stay.
    EXPECT_GE(ball->pushes.size(), 38u);
    // One push per step at most; the lower bound allows two steps without contact.
    EXPECT_LE(ball->pushes.size(), 40u);
    for (const Vec3& push : ball->pushes) EXPECT_NEAR(push.Length(), 0.01f, 1e-5f);
}

TEST_F(Trampolines, WithoutItsPadItWarnsAtStartAndStillKicks) {
    trampoline_->trampolinePad = nullptr;
    trampoline_->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Trampoline \"Trampoline\": no trampolinePad"), 1)
        << log_.Dump();
    CountingBall* ball = AddBall({0, 2, 0});
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    EXPECT_FALSE(trampoline_->isAnimating);
    EXPECT_EQ(pad_->localPosition(), (Vec3{0, 0.2f, 0}));
}
