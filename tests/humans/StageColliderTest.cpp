// Scenery that sends resting balls back, with the shipped ball and floor through the real 2D and
// 3D physics: the ball's 3D probe touches the floor every step while the ball rests in 2D.
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "humans/StageCollider.h"
#include "platform/core/Time.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

/// Names the other party of every 3D contact callback its object receives.
class ContactNames : public Component {
public:
    std::vector<std::string> others;
    void OnCollisionEnter(const Collision& c) override { others.push_back(c.gameObject()->name()); }
    void OnCollisionStay(const Collision& c) override { others.push_back(c.gameObject()->name()); }
};

class StageColliderTest : public testing_support::EngineTest {
protected:
    static constexpr float kStep = 1.f / 64;  // exact in binary: 64 steps make exactly 1 s
    static constexpr float kRestY = 0.35f;    // the shipped ball's centre resting on the floor

    StageColliderTest() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        Time::SetFixedDeltaTime(kStep);
    }
    static GameObject* Spawn(const char* path, Vec3 at) {
        return Instantiate(*Resources::Load<ObjectTemplate>(path), at, Quat::Identity());
    }
    /// The shipped floor part with its top at y = 0.
    static StageCollider* Floor(float x = 0) {
        return Spawn("levels/parts/Floor.json", {x, -0.35f, 0})->GetComponent<StageCollider>();
    }
    /// A shipped ball that starts at `start` and is put down at rest at `restX` on the floor.
    static BallBase* RestingBall(Vec3 start, float restX) {
        auto* ball = Spawn("templates/ball.json", start)->GetComponent<BallBase>();
        ball->ManualStart();
        PutDown(ball, restX);
        return ball;
    }
    static void PutDown(BallBase* ball, float x) {
        ball->transform()->SetPosition({x, kRestY, 0});
        ball->RB2D()->SetVelocity({0, 0});
    }
    void Steps(int n) { Frames(n, kStep); }
    int Resets() const { return log_.Count(LogLevel::Info, "ResetPosition"); }
};

}  // namespace

TEST_F(StageColliderTest, ARestingBallGoesBackOnTheFirstStepPastOneSecondOfContact) {
    StageCollider* floor = Floor();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->resetTime, 1);
    const Vec3 start{0, 5, 0};
    BallBase* ball = RestingBall(start, 0);
    Steps(1);  // the contact begins
    for (int i = 1; i <= 40; ++i) {
        Steps(1);
        ASSERT_EQ(floor->Timer(), static_cast<float>(i) * kStep) << "step " << i;
    }
    ball->transform()->SetPosition({0, 1.5f, 0});  // lifted off for one step
    Steps(1);
    EXPECT_EQ(floor->Timer(), 0);
    PutDown(ball, 0);
    Steps(1);
    for (int i = 1; i <= 64; ++i) {
        Steps(1);
        ASSERT_EQ(floor->Timer(), static_cast<float>(i) * kStep) << "step " << i;
    }
    EXPECT_LT(ball->transform()->position().y, 1) << "exactly one second is left alone";
    EXPECT_EQ(Resets(), 0);
    Steps(1);
    EXPECT_EQ(ball->transform()->position(), start);
    EXPECT_EQ(floor->Timer(), 0);
    EXPECT_EQ(Resets(), 1);
}

TEST_F(StageColliderTest, TheBallsOnAPieceShareOneCountAndOtherBodiesAreIgnored) {
    StageCollider* floor = Floor();
    GameObject* rock = GameObject::Create("Rock");  // resting on the floor, but no ball
    rock->transform()->SetPosition({-2, kRestY, 0});
    rock->AddComponent<SphereCollider>()->SetRadius(0.36f);
    rock->AddComponent<Rigidbody>()->SetIsKinematic(true);
    BallBase* a = RestingBall({-1, 5, 0}, 0);
    BallBase* b = RestingBall({1, 5, 0}, 1.5f);
    Steps(1);
    for (int i = 1; i <= 32; ++i) {
        Steps(1);
        ASSERT_EQ(floor->Timer(), static_cast<float>(2 * i) * kStep) << "step " << i;
    }
    Steps(1);  // the first ball's contact takes the count past one second
    EXPECT_EQ(Resets(), 1);
    EXPECT_EQ(a->transform()->position(), (Vec3{-1, 5, 0}));
    EXPECT_LT(b->transform()->position().y, 1);
    EXPECT_EQ(floor->Timer(), kStep) << "the second ball counts on from nothing";
    Steps(1);
    EXPECT_LT(floor->Timer(), 2 * kStep) << "the first ball's leaving starts the count again";
}

TEST_F(StageColliderTest, TheProbeNeitherPushesNorReportsBodiesOtherThanScenery) {
    Floor();
    BallBase* ball = RestingBall({0, 5, 0}, 0);
    auto* names = ball->gameObject()->AddComponent<ContactNames>();
    RestingBall({0, 6, 0}, 0.72f)->gameObject()->SetName("Neighbour");  // probes overlap in 3D
    GameObject* limb = GameObject::Create("Limb");  // a dynamic 3D body overlapping the probe
    limb->transform()->SetPosition({-0.2f, 0.5f, 0});
    limb->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* limbBody = limb->AddComponent<Rigidbody>();
    limbBody->SetUseGravity(false);
    auto* limbNames = limb->AddComponent<ContactNames>();
    Steps(10);
    EXPECT_EQ(limb->transform()->position(), (Vec3{-0.2f, 0.5f, 0}));
    EXPECT_EQ(limbBody->velocity(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(limbNames->others.empty());
    ASSERT_EQ(names->others.size(), 10u) << "the floor, every step";
    for (const std::string& other : names->others) EXPECT_EQ(other, "Floor");
}

TEST_F(StageColliderTest, ABallRollingOnWhileOthersComeAndGoStillGoesBackAfterItsOwnSecond) {
    StageCollider* floor = Floor();
    const Vec3 start{-1, 5, 0};
    BallBase* rolling = RestingBall(start, 0);
    BallBase* hopping = RestingBall({1, 5, 0}, 2);
    Steps(1);
    int steps = 1;
    // The other ball lands and leaves again and again, starting the shared count anew.
    for (; steps < 200 && rolling->transform()->position().y < 1; ++steps) {
        if (steps % 10 == 0) hopping->transform()->SetPosition({2, 1.5f, 0});
        if (steps % 10 == 1) PutDown(hopping, 2);
        Steps(1);
        ASSERT_LT(floor->Timer(), 0.5f) << "the shared count never gets far";
    }
    EXPECT_EQ(rolling->transform()->position(), start) << "after " << steps << " steps";
    EXPECT_NEAR(static_cast<float>(steps) * kStep, floor->resetTime, 3 * kStep);
}

TEST_F(StageColliderTest, ABallWaitingInTheCannonAgainstAPieceStaysWhereItWaits) {
    StageCollider* floor = Floor();
    BallBase* queued = RestingBall({0, 5, 0}, 0);
    queued->IsQueued = true;  // held in the magazine, kinematic, touching the scenery
    queued->RB2D()->SetIsKinematic(true);
    const Vec3 waits = queued->transform()->position();
    Steps(3 * 64);
    EXPECT_EQ(queued->transform()->position(), waits);
    EXPECT_EQ(floor->Timer(), 0) << "a waiting ball does not count as resting on the piece";
    EXPECT_EQ(Resets(), 0);
}
