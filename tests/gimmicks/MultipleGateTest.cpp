/*
 * Drops balls through gates that double them and checks where ball and copy end up, how the
 * cooldown holds back further doubling, and how the gate's visible part bobs. Balls are created
 * under the ball manager's object and enter its list when the manager starts, so they must exist
 * before StartBalls is called. From then on a driver component runs the manager's update each
 * frame, and a copy made by a gate joins the same list. The last test checks the order in which
 * the gimmick manager prepares its gates.
 */
#include <vector>

#include <nlohmann/json.hpp>

#include "balls/BallManager.h"
#include "gimmicks/GimmickFixture.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/MultipleGate.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace engine;

namespace {

/// Stands in for the level: drives the balls' frame step, which runs their copy cooldown.
class BallDriver : public Component {
public:
    Ref<BallManager> balls;
    void Update() override {
        // The reference is looked up on each update, so the driver does nothing once the manager
        // is gone.
        if (BallManager* b = balls.get()) b->ManualUpdate();
    }
};

class Gates : public gimmick_test::GimmickTest {
protected:
    Gates() {
        GameObject* o = GameObject::Create("Balls");
        balls_ = o->AddComponent<BallManager>();
        GameObject::Create("BallDriver")->AddComponent<BallDriver>()->balls = balls_;
    }

    // A gate 2 wide at `y`, its generate point 0.6 below, its bobbing part resting at local 0.3.
    MultipleGate* AddGate(float y, bool withManager = true, bool withPoint = true) {
        GameObject* o = GameObject::Create("Gate");
        o->transform()->SetPosition({0, y, 0});
        auto* area = o->AddComponent<BoxCollider2D>();
        area->SetSize({2, 0.4f});
        area->SetIsTrigger(true);
        auto* gate = o->AddComponent<MultipleGate>();
        GameObject* point = GameObject::Create("GeneratePoint", o->transform());
        point->transform()->SetLocalPosition({0, -0.6f, 0});
        GameObject* visual = GameObject::Create("Visual", o->transform());
        visual->transform()->SetLocalPosition({0, 0.3f, 0});
        if (withPoint) gate->generatePoint = point->transform();
        gate->animationTarget = visual->transform();
        // References are set before ManualStart, so the gate starts with what it will have;
        // leaving one out is how a test builds an incomplete gate.
        if (withManager) gate->SetBallManager(balls_);
        gate->ManualStart();
        return gate;
    }
    // A ball without gravity flying at (vx, vy), one of the manager's balls.
    // A ball kind that copies can be made of.
    Ball_Normal* Flyer(Vec3 at, Vec2 v) {
        GameObject* o = GameObject::Create("Ball", balls_->transform());
        o->transform()->SetPosition(at);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        auto* ball = o->AddComponent<Ball_Normal>();
        // The ball is started before its body is reached through RB2D() and given its flight
        // values.
        ball->ManualStart();
        ball->RB2D()->SetGravityScale(0);
        ball->RB2D()->SetVelocity(v);
        return ball;
    }
    size_t BallCount() const { return balls_->AllBalls().size(); }
    // Starting the manager again rebuilds its list from the balls that exist now, which lets a
    // test clear the field and begin anew.
    void StartBalls() { balls_->ManualStart(); }
    BallBase* BallAt(size_t i) const { return balls_->AllBalls()[i].get(); }
    static float VisualY(const MultipleGate* gate) {
        return gate->transform()->Find("Visual")->localPosition().y;
    }

    BallManager* balls_;
};

}  // namespace

// The ball leaves on the side it was heading for, and the copy takes the other side with vx
// reversed. For vx = -2 and the point at (0, -0.6), the ball goes to (-0.5, -0.6) and the copy to
// (0.5, -0.6) with vx = 2. A ball falling straight down counts as heading right.
TEST_F(Gates, ABallIsStoppedAtThePointAndLeavesBesideItsMirroredCopy) {
    struct Case {
        float vx;
        float side;  // where the ball itself ends up
    };
    for (Case c : {Case{-2, -1}, Case{2, 1}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx);
        MultipleGate* gate = AddGate(0);
        // The start is off centre in x and z, so the exact positions below can only come from the
        // gate placing the ball, not from its flight.
        Ball_Normal* ball = Flyer({0.1f, 1.2f, 0.3f}, {c.vx, -5});
        StartBalls();
        ASSERT_TRUE(StepUntil([&] { return BallCount() == 2; }));
        // Copies are added behind the existing balls, so index 0 is the original and index 1 its
        // copy.
        BallBase* copy = BallAt(1);
        Vec3 point = gate->generatePoint->position();
        EXPECT_EQ(ball->transform()->position(), (Vec3{point.x + c.side * 0.5f, point.y, 0}));
        EXPECT_EQ(copy->transform()->position(), (Vec3{point.x - c.side * 0.5f, point.y, 0}));
        EXPECT_FLOAT_EQ(
            Vec3::Distance(ball->transform()->position(), copy->transform()->position()), 1.0f);
        EXPECT_EQ(ball->RB2D()->velocity(), (Vec2{c.vx, -5}));
        EXPECT_EQ(copy->RB2D()->velocity(), (Vec2{-c.vx, -5}));
        EXPECT_FALSE(ball->IsAllowDuplicate);
        EXPECT_FALSE(copy->IsAllowDuplicate);
        EXPECT_TRUE(gate->IsBobbing());
        // At 5 units per second, a 0.02 s step moves the ball 0.1 down, so it was not held at the
        // point.
        Steps(1);
        EXPECT_NEAR(ball->transform()->position().y, point.y - 0.1f, 1e-4f) << "they fly on";

        for (const auto& b : balls_->AllBalls()) Object::DestroyImmediate(b->gameObject());
        Object::DestroyImmediate(gate->gameObject());
        // Empties the manager's list of the destroyed pair before the next case waits for a count
        // of 2.
        StartBalls();
    }
}

// From the first point at y = -0.6, the second gate is (2.5 - 0.6) / 5 = 0.38 s away and the third
// 1.28 s, so the cooldown must end between them. The sideways drift is small enough that the pair,
// at most 0.5 + 0.2 * 1.28 = 0.76 from the centre, still hits the third gate, which reaches 1 to
// each side.
TEST_F(Gates, APairPassesASecondGateUndoubledAndDoublesAgainOnceItsCooldownIsOver) {
    AddGate(0);
    AddGate(-2.5f);  // reached 0.4 s after the first
    AddGate(-7.0f);  // reached 1.3 s after it
    Flyer({0, 1.2f, 0}, {0.2f, -5});
    StartBalls();
    ASSERT_TRUE(StepUntil([&] { return BallCount() == 2; }));
    // The second gate's point is at -3.1, so by -3.5 any doubling there would already have shown.
    // The same holds for -8.0 and the third point at -7.6.
    ASSERT_TRUE(StepUntil([&] { return BallAt(0)->transform()->position().y < -3.5f; }));
    EXPECT_EQ(BallCount(), 2u) << "both still in their cooldown";
    ASSERT_TRUE(StepUntil([&] { return BallAt(0)->transform()->position().y < -8.0f; }));
    EXPECT_EQ(BallCount(), 4u) << "each doubled again";
}

TEST_F(Gates, ABallDuringTheBobIsDoubledAndTheBobRunsOnToItsStartHeight) {
    MultipleGate* gate = AddGate(0);
    Flyer({-0.5f, 1.2f, 0}, {0, -5});
    Flyer({0.5f, 1.7f, 0}, {0, -5});  // 0.1 s behind
    StartBalls();
    // The count of 3 marks the first ball's doubling, and so the start of the bob; the second ball
    // is still on its way.
    ASSERT_TRUE(StepUntil([&] { return BallCount() == 3; }));
    float highest = 0;
    int bobSteps = 0;
    bool doubledDuringBob = false;
    // The cap ends the loop if the bob never settles. A bob restarted by the second ball would
    // take about 5 steps more than the 15 expected.
    while (gate->IsBobbing() && bobSteps < 100) {
        Steps(1);
        ++bobSteps;
        highest = std::max(highest, VisualY(gate));
        doubledDuringBob = doubledDuringBob || (BallCount() == 4 && gate->IsBobbing());
    }
    EXPECT_TRUE(doubledDuringBob);
    EXPECT_EQ(BallCount(), 4u);
    // The part rests at 0.3 and rises by 0.2; a second rise stacked on the first would go beyond
    // 0.5.
    EXPECT_NEAR(highest, 0.5f, 0.01f) << "up by the height once";
    EXPECT_NEAR(bobSteps, 15, 1) << "0.2 s up and 0.1 s down, not restarted";
    EXPECT_FLOAT_EQ(VisualY(gate), 0.3f) << "back where the bob started";
}

TEST_F(Gates, AGateWithoutManagerOrPointWarnsOnceAndLeavesBallsUntouched) {
    // Each pass leaves out exactly one of the two: without the manager the point is there, and the
    // other way round.
    for (bool withManager : {false, true}) {
        MultipleGate* gate = AddGate(0, withManager, !withManager);
        Flyer({0, 1.2f, 0}, {1, -5});
        Flyer({0, 2.2f, 0}, {1, -5});
        StartBalls();
        Steps(60);
        EXPECT_EQ(BallCount(), 2u);
        for (const auto& b : balls_->AllBalls()) {
            EXPECT_EQ(b->RB2D()->velocity(), (Vec2{1, -5}));
            // Sixty steps are 1.2 s, and at 1 unit per second an untouched ball has moved from x =
            // 0 to 1.2.
            EXPECT_NEAR(b->transform()->position().x, 1.2f, 1e-4f);
        }
        EXPECT_FALSE(gate->IsBobbing());
        const char* missing = withManager ? "no generatePoint" : "no ballManager";
        // Two balls have passed by now, so a count of 1 shows that the warning is not repeated for
        // each ball. The two passes search for different texts and don't disturb each other's
        // count.
        EXPECT_EQ(log_.Count(LogLevel::Warning, missing), 1) << log_.Dump();
        for (const auto& b : balls_->AllBalls()) Object::DestroyImmediate(b->gameObject());
        Object::DestroyImmediate(gate->gameObject());
    }
}

namespace {

// Notes, as it starts, whether every gate of the manager has been given the ball manager.
class WatchingGate : public MultipleGate {
public:
    Ref<GimmickManager> manager;
    bool sawAllGatesReady = false;
    // The look at the other gates comes before the base start, so it records the state at the
    // moment the manager reaches this gate.
    void ManualStart() override {
        sawAllGatesReady = true;
        for (const auto& g : manager->MultipleGates())
            sawAllGatesReady = sawAllGatesReady && g && g->GetBallManager();
        MultipleGate::ManualStart();
    }
};

}  // namespace

// The first gate to start is the telling one: if the manager were handed over and each gate
// started in a single loop, it would find the later gates still without theirs.
TEST_F(Gates, TheManagerHandsItsBallManagerToEveryGateBeforeAnyStarts) {
    auto level = ObjectTemplate::FromJson(Json::parse(R"({"name": "Level", "children": [
        {"name": "Gimmicks", "components": [{"type": "GimmickManager", "ballManager": "Balls"}]},
        {"name": "Balls", "components": [{"type": "BallManager"}]}]})"),
                                          "level.json");
    GameObject* root = Instantiate(*level);
    auto* manager =
        root->transform()->Find("Gimmicks")->gameObject()->GetComponent<GimmickManager>();
    auto* levelBalls = root->transform()->Find("Balls")->gameObject()->GetComponent<BallManager>();
    std::vector<WatchingGate*> gates;
    for (int i = 0; i < 3; ++i) {
        auto* gate = GameObject::Create("Gate", manager->transform())->AddComponent<WatchingGate>();
        gate->manager = manager;
        gates.push_back(gate);
    }
    manager->ManualStart();
    // The check inside a gate would pass on an empty list, so the count makes sure that there were
    // gates to look at.
    ASSERT_EQ(manager->MultipleGates().size(), 3u);
    for (WatchingGate* gate : gates) {
        EXPECT_TRUE(gate->sawAllGatesReady);
        EXPECT_EQ(gate->GetBallManager(), levelBalls);
    }
}
