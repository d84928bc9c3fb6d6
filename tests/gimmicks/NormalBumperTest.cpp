/*
 * Sends balls and a rock against a bumper and checks the kick the ball gets and the pulse the
 * bumper goes through. The ball type records the pushes it receives, so a test can wait for the
 * first push and then read its strength and direction. Time is counted in fixed steps of 0.02 s,
 * which makes the 0.6 s pulse 30 steps long. Expected values allow a step or two of slack around
 * the contact.
 */
#include <algorithm>

#include "gimmicks/GimmickFixture.h"
#include "gimmicks/NormalBumper.h"
#include "platform/runtime/Accessibility.h"

using namespace engine;
using gimmick_test::CountingBall;

namespace {

class Bumpers : public gimmick_test::GimmickTest {
protected:
    NormalBumper* AddBumper(Vec3 at, Vec3 scale = Vec3::One()) {
        GameObject* o = GameObject::Create("Bumper");
        o->transform()->SetPosition(at);
        // Position and scale are set before ManualStart, so the bumper starts from its final
        // transform.
        o->transform()->SetLocalScale(scale);
        o->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        auto* bumper = o->AddComponent<NormalBumper>();
        bumper->ManualStart();
        return bumper;
    }
    // A ball gliding along x without gravity, so that it meets the bumper side-on.
    CountingBall* Glider(Vec3 at, float speed) {
        CountingBall* ball = AddBall(at);
        ball->RB2D()->SetGravityScale(0);
        ball->RB2D()->SetVelocity({speed, 0});
        return ball;
    }
    // Steps until the bumper has stopped pulsing; the number of steps taken.
    int StepsUntilRest(NormalBumper* bumper) {
        int steps = 0;
        // The limit of 200 steps, or 4 s, ends the wait if a pulse never finishes.
        while (bumper->IsPulsing() && steps < 200) {
            Steps(1);
            ++steps;
        }
        return steps;
    }
};

}  // namespace

TEST_F(Bumpers, ADroppedBallIsKickedAwayFromTheCentreAndTheBumperSwellsShakesAndReturns) {
    NormalBumper* bumper = AddBumper({0, 0, 0});
    // Dropped 0.3 off centre, the ball touches the bumper at a slant, so a kick straight up would
    // fail the direction check.
    CountingBall* ball = AddBall({0.3f, 2.5f, 0});
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    Vec3 push = ball->pushes[0];
    Vec3 away = (ball->transform()->position() - bumper->transform()->position()).Normalized();
    EXPECT_NEAR(push.Length(), 10, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(push.Normalized(), away), 1, 1e-2f) << "straight away from the centre";
    EXPECT_EQ(push.z, 0);
    EXPECT_TRUE(bumper->IsPulsing());
    Steps(1);
    EXPECT_GT(ball->RB2D()->velocity().y, 7) << "it really flies off";

    Steps(14);  // 0.3 s in: swollen and shaking
    EXPECT_NEAR(bumper->transform()->localScale().x, 1.2f, 1e-4f);
    EXPECT_EQ(bumper->transform()->localScale().z, bumper->transform()->localScale().x);
    int rest = StepsUntilRest(bumper);
    EXPECT_NEAR(15 + rest, 30, 2) << "the pulse lasts 0.6 s";
    EXPECT_EQ(bumper->transform()->localScale(), Vec3::One());
    EXPECT_NEAR(Vec3::Distance(bumper->transform()->position(), {0, 0, 0}), 0, 1e-5f)
        << "the shake ends where it began";
    EXPECT_EQ(ball->pushes.size(), 1u);
}

// The pulse heads for 1.2 whatever the starting scale, so a bumper at 2 shrinks instead of
// swelling. A factor applied to the start scale would have given 2.4.
TEST_F(Bumpers, ABumperStartingAtScaleTwoPulsesDownToTheFactorAndBackToTwo) {
    NormalBumper* bumper = AddBumper({0, 0, 0}, {2, 2, 2});
    Glider({-4, 0, 0}, 12);
    ASSERT_TRUE(StepUntil([&] { return bumper->IsPulsing(); }));
    // Both start outside the range the scale can take, so the first step replaces them.
    float largest = 0, smallest = 10;
    while (bumper->IsPulsing()) {
        Steps(1);
        largest = std::max(largest, bumper->transform()->localScale().x);
        smallest = std::min(smallest, bumper->transform()->localScale().x);
    }
    EXPECT_NEAR(smallest, 1.2f, 1e-4f) << "the factor is an absolute scale";
    EXPECT_LE(largest, 2.f + 1e-4f);
    EXPECT_EQ(bumper->transform()->localScale(), (Vec3{2, 2, 2}));
}

TEST_F(Bumpers, ASecondBallDuringThePulseIsKickedInFullAndThePulseRunsOnUnchanged) {
    NormalBumper* bumper = AddBumper({0, 0, 0});
    CountingBall* first = Glider({3, 0, 0}, -15);
    ASSERT_TRUE(StepUntil([&] { return bumper->IsPulsing(); }));
    // The second ball sets off as the pulse begins. It has at most 2 units to cover at 15 per
    // second, about 7 steps, so it arrives well inside the 30-step pulse; a restarted pulse would
    // end noticeably late.
    CountingBall* second = Glider({-2.5f, 0, 0}, 15);
    int steps = 0;
    while (bumper->IsPulsing() && steps < 200) {
        Steps(1);
        ++steps;
        if (steps == 20) {
            ASSERT_EQ(second->pushes.size(), 1u) << "it has met the pulsing bumper by now";
        }
    }
    EXPECT_NEAR(steps, 30, 2) << "ends 0.6 s after the first contact, not the second";
    EXPECT_NEAR(second->pushes[0].Length(), 10, 1e-3f);
    // The balls come from opposite sides, so the kicks must point opposite ways: the second is
    // thrown back left and the first back right.
    EXPECT_LT(second->pushes[0].x, -9);
    EXPECT_GT(first->pushes[0].x, 9);
}

TEST_F(Bumpers, ThingsThatAreNoBallBounceOffWithoutKickOrPulse) {
    NormalBumper* bumper = AddBumper({0, 0, 0});
    GameObject* rock = AddRock({0.1f, 2, 0});
    float fastest = 0;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        EXPECT_FALSE(bumper->IsPulsing());
        // Keeps the fastest rise over the whole run, as a kick could come and fade between any two
        // looks. The limit of 3 leaves room for a plain bounce, while a kicked ball rises at more
        // than 7.
        fastest = std::max(fastest, rock->GetComponent<Rigidbody2D>()->velocity().y);
    }
    EXPECT_LT(fastest, 3) << "no kick";
    EXPECT_EQ(bumper->transform()->localScale(), Vec3::One());
}

// Reduced motion stills the shake alone: the kick and the swell are what the player reads.
TEST_F(Bumpers, WithReducedMotionTheBumperKicksAndSwellsWithoutShaking) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Accessibility::SetReducedMotion(reduced);
        // Both passes share one world, so the bumpers stand 8 apart and the first pass's ball and
        // bumper stay out of the second.
        const Vec3 at{reduced ? 4.f : -4.f, 0, 0};
        NormalBumper* bumper = AddBumper(at);
        CountingBall* ball = AddBall(at + Vec3{0.3f, 2.5f, 0});
        ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
        EXPECT_NEAR(ball->pushes[0].Length(), 10, 1e-3f);
        float farthest = 0;
        // Watches 20 steps, 0.4 s of the pulse, for the farthest shift. The shake swings to and
        // fro, so a single reading could catch it near its rest position.
        for (int i = 0; i < 20; ++i) {
            Steps(1);
            farthest = std::max(farthest, Vec3::Distance(bumper->transform()->position(), at));
        }
        EXPECT_EQ(farthest > 0.01f, !reduced);
        EXPECT_NEAR(bumper->transform()->localScale().x, 1.2f, 0.05f) << "it swells either way";
    }
}
