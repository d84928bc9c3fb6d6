/*
 * Checks how balls are collected, reset, duplicated, pushed and sent back after resting. The tests
 * place balls under a manager, call ManualStart to collect them and record their initial
 * positions, then advance frames. Calls to ManualUpdate, made by the tests themselves, are what
 * trigger the resets and returns. The last test compares the ball's measure of its rest with a
 * slow, direct computation of the same definition.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "platform/core/Time.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Balls : public testing_support::EngineTest {
protected:
    // The manager starts without balls; a test adds its own and then calls ManualStart, which does
    // the collecting.
    Balls() { manager_ = GameObject::Create("Balls")->AddComponent<BallManager>(); }
    // Without a parent the ball goes directly below the manager. `at` is a world position, so a
    // parent placed elsewhere does not shift it.
    Ball_Normal* AddBall(Vec3 at, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create("Ball", parent ? parent : manager_->transform());
        o->transform()->SetPosition(at);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        return o->AddComponent<Ball_Normal>();
    }
    BallManager* manager_;
};

}  // namespace

// The nested ball comes between its parent's neighbours, so the search goes down into each child
// before moving to the next. The inactive ball is left out.
TEST_F(Balls, ManagerCollectsActiveBallsInHierarchyOrderAndSkipsDestroyedOnes) {
    Ball_Normal* a = AddBall({0, 0, 0});
    GameObject* group = GameObject::Create("group", manager_->transform());
    Ball_Normal* b = AddBall({1, 0, 0}, group->transform());
    Ball_Normal* hidden = AddBall({2, 0, 0});
    hidden->gameObject()->SetActive(false);
    Ball_Normal* c = AddBall({3, 0, 0});
    manager_->ManualStart();
    ASSERT_EQ(manager_->AllBalls().size(), 3u);
    EXPECT_EQ(manager_->AllBalls()[0].get(), a);
    EXPECT_EQ(manager_->AllBalls()[1].get(), b);
    EXPECT_EQ(manager_->AllBalls()[2].get(), c);
    EXPECT_EQ(a->InitialPosition(), (Vec3{0, 0, 0}));
    Object::Destroy(b->gameObject());
    // The frame lets the destruction take effect, leaving an entry in the list whose ball is gone.
    Frames(1);
    manager_->ManualUpdate();  // must step over the gone entry
    EXPECT_EQ(manager_->AllBalls().size(), 3u) << "the list is never pruned";
}

TEST_F(Balls, ResetHappensOnlyBeyondTheThresholdIn3D) {
    Ball_Normal* ball = AddBall({0, 0, 0});
    ball->RB2D();
    manager_->ManualStart();
    ball->RB2D()->SetGravityScale(0);
    Quat spin = ball->transform()->rotation();
    // The square root of 36 + 64 is 10, equal to the default threshold, and equality does not
    // reset.
    ball->transform()->SetPosition({6, 8, 0});  // exactly 10 away
    manager_->ManualUpdate();
    EXPECT_EQ(ball->transform()->position(), (Vec3{6, 8, 0}));
    EXPECT_EQ(log_.Count(LogLevel::Info, "ResetPosition called for Ball"), 0);

    // With z included the distance is the square root of 100.25, about 10.01, just over the
    // threshold; in the plane alone it would still be 10.
    ball->transform()->SetPosition({6, 8, 0.5f});  // z counts too
    // Given motion so that the checks below can show the reset clearing both velocities.
    ball->RB2D()->SetVelocity({30, -10});
    ball->RB2D()->SetAngularVelocity(400);
    manager_->ManualUpdate();
    EXPECT_EQ(ball->transform()->position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(ball->RB2D()->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(ball->RB2D()->angularVelocity(), 0);
    EXPECT_EQ(log_.Count(LogLevel::Info, "ResetPosition called for Ball"), 1);
    EXPECT_NEAR(Quat::Angle(ball->transform()->rotation(), spin), 0, 1e-3) << "rotation stays";
}

TEST_F(Balls, DuplicatesAreCopiesUnderTheManagerWithTheirOwnCooldownAndStart) {
    GameObject* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform()->SetPosition({0, 5, 0});
    Ball_Normal* ball = AddBall({0, 5, 0}, elsewhere->transform());
    ball->positionResetThreshold = 3;
    manager_->ManualStart();
    EXPECT_TRUE(manager_->AllBalls().empty()) << "a ball outside the manager is not its own";
    // The manager did not collect this ball, so the test starts it by hand to record (0, 5, 0) as
    // its initial position.
    ball->ManualStart();
    // About 4.12 from its start and beyond its threshold of 3, yet it stays here because nothing
    // updates it before the copy is made.
    ball->transform()->SetPosition({1, 1, 0});

    BallBase* copy = manager_->DuplicateBall(*ball);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ball);
    EXPECT_EQ(copy->transform()->parent(), manager_->transform());
    EXPECT_EQ(copy->transform()->position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(copy->InitialPosition(), (Vec3{1, 1, 0})) << "a copy resets to where it was made";
    EXPECT_EQ(copy->positionResetThreshold, 3) << "configured values are copied";
    EXPECT_NE(copy->RB2D(), ball->RB2D());
    EXPECT_EQ(manager_->AllBalls().size(), 1u);
    // Duplicating bars both balls from being duplicated again, so neither can multiply at once.
    EXPECT_FALSE(ball->IsAllowDuplicate);
    EXPECT_FALSE(copy->IsAllowDuplicate);

    // Cooldown: allowed again on the first frame whose summed deltas exceed 1 s.
    int frames = 0;
    // The cap of 200 frames ends the loop if the cooldown does not run out.
    while (!copy->IsAllowDuplicate && frames < 200) {
        Frames(1, 0.1f);
        copy->ManualUpdate();
        ++frames;
    }
    // Ten additions of 0.1f come to slightly more than 1 in float, giving 10 frames where exact
    // arithmetic would give 11. Repeating the additions follows that rounding instead of fixing a
    // number.
    int expected = 0;
    for (float sum = 0; sum <= 1.f; sum += 0.1f) ++expected;  // the same float sums
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(copy->allowDuplicateTimer, 0);
}

TEST_F(Balls, AddForceReleasesAHeldBallAlongXY) {
    Ball_Normal* ball = AddBall({0, 0, 0});
    manager_->ManualStart();
    // Kinematic is the held state that AddForce must end; otherwise the impulse would not move the
    // ball.
    ball->RB2D()->SetIsKinematic(true);
    // Without gravity, the upward speed checked below can come only from the impulse.
    ball->RB2D()->SetGravityScale(0);
    ball->AddForce({2, 3, 99}, ForceMode2D::Impulse);
    EXPECT_FALSE(ball->RB2D()->isKinematic());
    Frames(1, 0.02f);
    EXPECT_GT(ball->RB2D()->velocity().x, 0);
    EXPECT_GT(ball->RB2D()->velocity().y, 0);
    EXPECT_EQ(ball->transform()->position().z, 0) << "z is untouched";
}

TEST_F(Balls, ABallReallyFallsAndBouncesOnScenery) {
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -2, 0});
    floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    Ball_Normal* ball = AddBall({0, 2, 0});
    manager_->ManualStart();
    float lowest = 10;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, ball->transform()->position().y);
    }
    // The floor's top is at -1.5, so a ball of radius 0.25 touches it with its centre at -1.25.
    // The bound leaves 0.35 for sinking in on impact.
    EXPECT_GT(lowest, -1.6f) << "stopped by the floor";
    EXPECT_LT(lowest, 0.f) << "it fell";
}

// Every case gets a fresh ball moved away from its start. Only a ball that stays near one spot and
// is not queued may return.
TEST_F(Balls, ABallThatStaysInOnePlaceOutOfTheCannonDropsBackFromItsStart) {
    // Each ball floats without gravity, so that only what the case does to it moves it.
    const struct {
        const char* name;
        Vec2 velocity;  // kept up every frame
        bool queued;
        bool returns;
    } cases[] = {
        {"lying still", {0, 0}, false, true},
        {"rocking in place", {0, 0}, false, true},  // moved to and fro below
        // Swung below, from one end: never near where it started for long, always near the middle.
        {"swaying about one spot", {0, 0}, false, true},
        {"rolling on", {1.5f, 0}, false, false},
        {"loaded in the cannon", {0, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ball_Normal* ball = AddBall({0, 5, 0});
        manager_->ManualStart();
        ball->RB2D()->SetGravityScale(0);
        // About 8.25 from the start and so within the default threshold of 10: a return can come
        // only from resting, not from the distance.
        ball->transform()->SetPosition({-2, -3, 0});
        ball->IsQueued = c.queued;
        ball->RB2D()->SetIsKinematic(c.queued);
        // The movement is chosen by the case's name, so renaming a case in the table must be
        // matched here.
        bool rocking = std::string(c.name) == "rocking in place";
        bool swaying = std::string(c.name) == "swaying about one spot";
        int frames = 0;
        bool returned = false;
        // Ninety frames are 1.5 s at 60 per second, which has to be longer than the ball's wait
        // for a return to be seen.
        for (; frames < 90 && !returned; ++frames) {
            if (rocking) ball->transform()->SetPosition({-2 + 0.1f * (frames % 2), -3, 0});
            if (swaying) {
                // Swings 0.2 to either side of -2, one full swing in 24 frames. It starts at -1.8
                // and gets 0.4 away from there, but stays within 0.2 of the middle.
                float x = -2 + 0.2f * std::cos(6.2831853f * static_cast<float>(frames) / 24);
                ball->transform()->SetPosition({x, -3, 0});
            }
            ball->RB2D()->SetVelocity(c.velocity);
            Frames(1);
            manager_->ManualUpdate();
            // The ball rests at height -3 and starts at 5, so a height above 4 means that it was
            // sent back.
            returned = ball->transform()->position().y > 4;
        }
        EXPECT_EQ(returned, c.returns);
        if (c.returns) {
            // `frames` includes the frame of the return itself; two frames of tolerance cover the
            // rounding of the wait to whole frames.
            EXPECT_NEAR(static_cast<float>(frames) / 60.f, ball->restingReturnDelay, 2.f / 60)
                << "after its wait";
            EXPECT_EQ(ball->transform()->position(), ball->InitialPosition());
            EXPECT_EQ(ball->RB2D()->velocity(), (Vec2{0, -ball->returnDropSpeed})) << "dropping";
        }
        // Removed at once, so that the next case's ball is the only one left below the manager.
        Object::DestroyImmediate(ball->gameObject());
    }
}

namespace {

// A recent position of a ball, as the definition of a stay reads it.
struct Visit {
    float time;
    Vec3 at;
};

// The longest stay straight from its definition: from the oldest visit on, the first from which
// every later one lies within reach of that visit or of the middle of the box around them.
float LongestStayByDefinition(const std::vector<Visit>& visits, float now, float reach) {
    // Whether every visit from `from` to the newest lies within reach of `place`; exactly at the
    // reach still counts.
    auto near = [&](size_t from, Vec3 place) {
        for (size_t i = from; i < visits.size(); ++i)
            if (!(Vec3::Distance(visits[i].at, place) <= reach)) return false;
        return true;
    };
    for (size_t start = 0; start < visits.size(); ++start) {
        // The box grows over all the visits from this start, so its middle is known only after the
        // inner loop.
        Vec3 low = visits[start].at, high = low;
        for (size_t i = start; i < visits.size(); ++i) {
            const Vec3 at = visits[i].at;
            low = {std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z)};
        }
        // With visits at x = 0, 0.2 and 0.4 and a reach of 0.25, the first visit fails as centre,
        // being 0.4 from the last, but the middle at 0.2 succeeds. The stay therefore counts from
        // the first visit.
        if (near(start, visits[start].at) || near(start, (low + high) * 0.5f))
            return now - visits[start].time;
    }
    // Reached without visits; otherwise the newest one is at least within reach of itself.
    return 0;
}

}  // namespace

TEST_F(Balls, TheRestMeasuredIsExactlyTheLongestStayOfItsDefinition) {
    Ball_Normal* ball = AddBall({0, 0, 0});
    manager_->ManualStart();
    ball->RB2D()->SetGravityScale(0);
    std::vector<Visit> visits;
    float clock = 0;
    int returns = 0;
    // One frame at `at`, measured by the ball and by the definition, which must agree to the bit.
    auto visit = [&](Vec3 at, float dt) {
        ball->transform()->SetPosition(at);
        ball->RB2D()->SetVelocity({0, 0});
        Frames(1, dt);
        // Adds the engine's own delta rather than `dt`, so both sides sum the same floats; the
        // clock restarts with an empty history.
        clock = visits.empty() ? 0 : clock + Time::deltaTime();
        visits.push_back({clock, ball->transform()->position()});
        // Keeps one visit at or beyond the delay, so that a stay can measure longer than it. If
        // the delay were 1 s, ages of 1.2, 1.1 and 0.9 would lose only the 1.2.
        while (visits.size() > 1 && clock - visits[1].time > ball->restingReturnDelay)
            visits.erase(visits.begin());
        // Computed before the update, which moves the ball if it returns.
        float expected = LongestStayByDefinition(visits, clock, ball->restingDistance);
        manager_->ManualUpdate();
        if (expected > ball->restingReturnDelay) {
            ++returns;
            EXPECT_EQ(ball->transform()->position(), ball->InitialPosition());
            // After a return the ball measures its rest anew, so the test's history must be
            // emptied too.
            visits.clear();
        } else {
            EXPECT_EQ(ball->RestingFor(), expected);
        }
    };

    // Sways of every size against the reach, from dead still to far beyond it in one wait, with a
    // jitter, on uneven frame times, the reach narrowed in the middle of each.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    const float frameTimes[] = {1.f / 60, 1.f / 30, 0.007f};
    float time = 0;
    for (float size : {0.f, 0.03f, 0.08f, 0.13f, 0.2f, 0.4f}) {
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(testing::Message() << "sway " << size << ", frame " << i);
            // Starts each size with a reach of 0.25 and narrows it to 0.1 at frame 150, while
            // earlier visits are still remembered.
            if (i % 150 == 0) ball->restingDistance = i == 0 ? 0.25f : 0.1f;
            Vec3 at =
                Vec3{std::sin(5 * time), std::sin(3.7f * time), 0.2f * std::sin(time)} * size +
                Vec3{unit(random), unit(random), unit(random)} * 0.01f;
            visit(at, frameTimes[random() % 3]);
            time += Time::deltaTime();
        }
    }
    EXPECT_GT(returns, 10) << "the still and small sways come to rest";

    // Three corners in reach of each other, then the reach narrowed below their spread while the
    // ball is back at the first: the first corner no longer counts.
    SCOPED_TRACE("corners");
    ball->restingDistance = 0.25f;
    visits.clear();
    // Restarts the ball's history together with the test's; clearing only one would make the two
    // measures disagree.
    ball->ResetPosition();
    // The corners are at most about 0.21 apart, within the reach of 0.25, and take five frames
    // each.
    for (Vec3 corner : {Vec3{1, 1, 0}, Vec3{1.15f, 1, 0}, Vec3{1, 1.15f, 0}})
        for (int i = 0; i < 5; ++i) visit(corner, 1.f / 60);
    ball->restingDistance = 0.1f;
    for (int i = 0; i < 10; ++i) visit({1, 1, 0}, 1.f / 60);
    // At a reach of 0.1 the stay begins at the third corner, 0.075 from the middle between it and
    // the first: 14 frame times, about 0.23 s. Counting from the first corner would give 24, or
    // 0.4 s.
    EXPECT_LT(ball->RestingFor(), 0.3f);
}
