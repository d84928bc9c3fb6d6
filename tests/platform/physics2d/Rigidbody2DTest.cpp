/*
 * Runs rigid bodies through short scenes and compares them with results worked out by hand. Most
 * tests follow one path: build a body with the fixture, change it through its setters, forces or
 * move calls, run some steps, then read the body and its transform. Impulses and setters show at
 * once, while forces and moves need a step. Gravity is switched off wherever it would blur the
 * numbers, on the world or on the single body. Fifty steps make one second, which is why many
 * expected values equal a speed.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>

#include "Physics2DFixture.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/NearVectors.h"

using namespace physics2d_test;
using engine::ForceMode2D;
using engine::LogLevel;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using math::Quat;
using testing_support::ExpectNear;

namespace {

class Rigidbody2DTest : public Physics2DTest {};

}  // namespace

TEST_F(Rigidbody2DTest, FallsWithTheGravityOfTheSettingsAsset) {
    GameObject* ball = Ball("ball", {0, 50});
    EXPECT_EQ(World().gravity(), Vec2(0, -9.81f));
    EXPECT_EQ(World().settings().velocityIterations, 8);
    // One second of falling, so the speed reached equals g. The drop checked below is 9.81 *
    // 0.0004 * 1275 = 5.003, a little more than the 4.905 of an exact free fall, because speed is
    // updated before position.
    Steps(50);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // Semi-implicit Euler: 50 steps of 0.02 s fall g * dt² * (1 + 2 + ... + 50).
    EXPECT_NEAR(ball->transform()->position().y, 50 - 9.81f * 0.0004f * 1275, 1e-3f);
    EXPECT_FLOAT_EQ(rb->position().y, ball->transform()->position().y);
}

TEST_F(Rigidbody2DTest, WriteBackChangesOnlyXYAndTheTurnAboutZ) {
    GameObject* o = Object("tilted", {1, 2});
    // The depth and the tilts about x and y mean nothing to a 2D body, so they have to come
    // through the write-back unharmed.
    o->transform()->SetPosition({1, 2, 5});
    o->transform()->SetEulerAngles({30, 40, 10});
    auto* rb = Body(o);
    o->AddComponent<engine::BoxCollider2D>();
    // With neither gravity nor angular drag, one second gives plain sums: (1, 2) + (1, -2) = (2,
    // 0), and 10 + 90 = 100 degrees.
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetVelocity({1, -2});
    rb->SetAngularVelocity(90);
    Steps(50);
    Vec3 p = o->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 5);
    Vec3 e = o->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3f);
    EXPECT_NEAR(e.y, 40, 1e-3f);
    EXPECT_NEAR(e.z, 100, 1e-2f);
    EXPECT_NEAR(rb->rotation(), 100, 1e-2f);
}

TEST_F(Rigidbody2DTest, ScriptMovesOfTheTransformOrAParentMoveTheBody) {
    GameObject* holder = Object("holder", {0, 0});
    GameObject* ball = Ball("ball", {0, 0});
    // Both stand at the origin here, so attaching the ball doesn't move it.
    ball->transform()->SetParent(holder->transform());
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    Steps(1);

    ball->transform()->SetPosition({3, 4, 0});
    Steps(1);
    ExpectNear(rb->position(), {3, 4}, 1e-5f);

    // Nothing touches the ball itself this time. Its offset of (3, 4) from the holder carries it
    // to (13, 4), and the body has to notice.
    holder->transform()->SetPosition({10, 0, 0});
    Steps(1);
    ExpectNear(rb->position(), {13, 4}, 1e-5f);
    ExpectNear(ball->transform()->position().xy(), {13, 4}, 1e-5f);
    EXPECT_EQ(rb->velocity(), Vec2(0, 0)) << "a teleport gives no speed";
}

TEST_F(Rigidbody2DTest, MassIsWhatIsSetWhateverTheSizeAndForcesFollowIt) {
    World().SetGravity({0, 0});
    struct Case {
        float radius, mass;
    };
    // The second case changes just the size and the third just the mass, so a mass derived from
    // the area would show up.
    for (Case c : {Case{0.25f, 1}, Case{2, 1}, Case{0.25f, 4}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mass " << c.mass);
        GameObject* o = Ball("ball", {0, 0}, c.radius);
        auto* rb = o->GetComponent<Rigidbody2D>();
        rb->SetMass(c.mass);
        // The inertia does depend on the radius: the three cases give 0.03125, 2 and 0.125.
        EXPECT_FLOAT_EQ(rb->mass(), c.mass);
        // A solid disc: m r² / 2 about its centre.
        EXPECT_NEAR(rb->inertia(), c.mass * c.radius * c.radius / 2, 1e-4f);

        rb->AddForce({2, 0}, ForceMode2D::Impulse);
        EXPECT_FLOAT_EQ(rb->velocity().x, 2 / c.mass) << "an impulse acts at once";
        rb->SetVelocity({});
        rb->AddForce({0, 3}, ForceMode2D::Force);
        EXPECT_EQ(rb->velocity().y, 0) << "a force acts over the next step";
        Steps(1);
        // For mass 4 this is 3 / 4 * 0.02 = 0.015.
        EXPECT_NEAR(rb->velocity().y, 3 / c.mass * kStep, 1e-6f);
        // Removed at once, because the next ball is made at the same spot and would overlap this
        // one.
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(Rigidbody2DTest, TorquesAndForcesAwayFromTheCentreTurnTheBody) {
    World().SetGravity({0, 0});
    // Comes to 0.03125. A torque impulse of the same size therefore gives exactly 1 radian a
    // second, which is kDegrees.
    constexpr float kInertia = 1 * 0.25f * 0.25f / 2;  // the unit ball: m r² / 2
    constexpr float kDegrees = 57.2957795f;
    struct Case {
        const char* name;
        std::function<void(Rigidbody2D*)> push;
        int steps;  // 0: read at once, as impulses act
        Vec2 velocity;
        float degreesPerSecond;
    };
    const Case cases[] = {
        {"torque impulse",
         [](Rigidbody2D* rb) { rb->AddTorque(kInertia, ForceMode2D::Impulse); },
         0,
         {0, 0},
         kDegrees},
        {"torque over a step",
         [](Rigidbody2D* rb) { rb->AddTorque(kInertia); },
         1,
         {0, 0},
         kDegrees * kStep},
        {"impulse at the rim",
         [](Rigidbody2D* rb) {
             // The arm of 0.25 times an impulse of 1, divided by the inertia of 0.03125, gives 8
             // radians a second, about 458 degrees. The ball sits at the origin, so the point
             // given is also the arm.
             rb->AddForceAtPosition({0, 1}, {0.25f, 0}, ForceMode2D::Impulse);
         },
         0,
         {0, 1},
         0.25f / kInertia * kDegrees},
        {"impulse at the centre",
         [](Rigidbody2D* rb) {
             rb->AddForceAtPosition({0, 1}, {0, 0}, ForceMode2D::Impulse);
         },
         0,
         {0, 1},
         0},
        {"force at the other rim over a step",
         [](Rigidbody2D* rb) {
             // The arm points to -x, so the push upwards turns the ball clockwise: -0.5 / 0.03125
             // * 0.02 = -0.32 radians a second.
             rb->AddForceAtPosition({0, 2}, {-0.25f, 0});
         },
         1,
         {0, 2 * kStep},
         -0.5f / kInertia * kStep * kDegrees},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Ball("ball", {0, 0});
        auto* rb = o->GetComponent<Rigidbody2D>();
        c.push(rb);
        Steps(c.steps);
        ExpectNear(rb->velocity(), c.velocity, 1e-4f);
        // Angular drag takes a sliver off in a step.
        EXPECT_NEAR(rb->angularVelocity(), c.degreesPerSecond,
                    1e-3f + 2e-3f * std::fabs(c.degreesPerSecond));
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(Rigidbody2DTest, KinematicMoveRotationLandsOnTheAngleInOneStepAndSweepsBallsAside) {
    World().SetGravity({0, 0});
    GameObject* paddle = Object("paddle", {0, 0});
    auto* rb = Body(paddle, RigidbodyType2D::Kinematic);
    paddle->AddComponent<engine::BoxCollider2D>()->SetSize({4, 0.2f});
    // The ball's underside is at 0.15 and the blade's top at 0.1, so they don't touch until the
    // blade turns.
    GameObject* ball = Ball("ball", {1.5f, 0.4f});
    Steps(1);

    // Sixty degrees within 0.02 s is a sweep at 3000 degrees a second, and the ball is struck at
    // that speed although the paddle reads as having no spin afterwards.
    rb->MoveRotation(60);
    EXPECT_FLOAT_EQ(rb->rotation(), 0) << "the turn happens in the step";
    Steps(1);
    EXPECT_NEAR(rb->rotation(), 60, 1e-4f);
    EXPECT_NEAR(paddle->transform()->eulerAngles().z, 60, 1e-3f);
    EXPECT_EQ(rb->angularVelocity(), 0) << "the move leaves no spin behind";
    Vec2 v = ball->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_LT(v.x, -1) << "the blade swept the ball towards -x";
    EXPECT_GT(v.y, 1);

    // A tween running 0 -> 360 and restarting: each target lands, none spins the long way.
    for (float target : {120.f, 240.f, 359.f, 360.f, 0.f, 10.f}) {
        rb->MoveRotation(target);
        Steps(1);
        // Compared without wrapping: after a move to 360 the body must read 360, and after the
        // next one 0, though both are the same pose.
        EXPECT_NEAR(rb->rotation(), target, 1e-3f);
        EXPECT_EQ(rb->angularVelocity(), 0);
    }
}

// A paddle whose set centre of mass is its hinge: a turn keeps that world point fixed, whatever
// the body's kind, and lands in one step; a turn and a move together go where they are told.
TEST_F(Rigidbody2DTest, MoveRotationPivotsAboutASetCentreOfMass) {
    World().SetGravity({0, 0});
    struct Case {
        RigidbodyType2D type;
        float from, to;
    };
    for (Case c :
         {Case{RigidbodyType2D::Kinematic, 15, -45}, Case{RigidbodyType2D::Kinematic, -15, 45},
          Case{RigidbodyType2D::Dynamic, 15, -45}, Case{RigidbodyType2D::Kinematic, 0, 360}}) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << static_cast<int>(c.type) << ", " << c.from << " to " << c.to);
        GameObject* paddle = Object("paddle", {2, 1});
        auto* rb = Body(paddle, c.type);
        rb->SetGravityScale(0);
        paddle->AddComponent<engine::BoxCollider2D>()->SetSize({0.3f, 2});
        // The box is centred on the object, so the hinge lies half a unit below the middle, inside
        // the paddle. Turning about it has to shift the body's position as well.
        rb->SetCenterOfMass({0, -0.5f});
        rb->SetRotation(c.from);
        // Read after the starting angle is set, so that it marks the point the coming turn must
        // keep.
        Vec2 hinge = rb->worldCenterOfMass();
        rb->MoveRotation(c.to);
        Steps(1);
        // Whole turns are taken out, so the case from 0 to 360 passes whether the body reads 0 or
        // 360.
        EXPECT_NEAR(std::remainder(rb->rotation() - c.to, 360.f), 0, 1e-3f);
        ExpectNear(rb->worldCenterOfMass(), hinge, 1e-4f);
        ExpectNear(rb->velocity(), {0, 0}, 1e-4f);
        EXPECT_NEAR(rb->angularVelocity(), 0, 1e-4f);
        // Repeating a move to the angle already reached would let a small drift of the hinge add
        // up.
        for (int i = 0; i < 5; ++i) {  // held there step after step
            rb->MoveRotation(c.to);
            Steps(1);
        }
        ExpectNear(rb->worldCenterOfMass(), hinge, 1e-4f);

        // With both orders given, the body's position goes to the target and the hinge is no
        // longer held in place.
        rb->MovePosition({5, 5});
        rb->MoveRotation(90);
        Steps(1);
        ExpectNear(rb->position(), {5, 5}, 1e-4f);
        EXPECT_NEAR(rb->rotation(), 90, 1e-3f);
        engine::Object::DestroyImmediate(paddle);
    }
}

TEST_F(Rigidbody2DTest, AConfiguredSpinKeepsAKinematicBladeTurning) {
    auto blade = engine::ObjectTemplate::FromJson(engine::Json::parse(R"({"name": "Blade",
        "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "angularVelocity": 90},
                       {"type": "BoxCollider2D", "size": [2, 0.2]}]})"),
                                                  "blade.json");
    GameObject* o = engine::Instantiate(*blade);
    // No move is ordered here. The speed from the template alone carries the blade 90 degrees in
    // one second, so unlike a move it must not be cleared after a step.
    Steps(50);
    EXPECT_NEAR(o->GetComponent<Rigidbody2D>()->rotation(), 90, 1e-2f);
    EXPECT_NEAR(o->transform()->eulerAngles().z, 90, 1e-2f);
}

TEST_F(Rigidbody2DTest, MovePositionReachesTheTargetInOneStepAndPushes) {
    World().SetGravity({0, 0});
    GameObject* pusher = Object("pusher", {0, 0});
    auto* rb = Body(pusher, RigidbodyType2D::Kinematic);
    pusher->AddComponent<engine::CircleCollider2D>();
    GameObject* ball = Ball("ball", {1.0f, 0});
    // Half a unit in 0.02 s is a speed of 25 during the step. That drives the ball off, while the
    // pusher itself reads as still once it has arrived.
    rb->MovePosition({0.5f, 0});
    Steps(1);
    ExpectNear(rb->position(), {0.5f, 0}, 1e-6f);
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    EXPECT_GT(ball->GetComponent<Rigidbody2D>()->velocity().x, 1);
}

TEST_F(Rigidbody2DTest, CentreOfMassSetByScriptStaysWhenCollidersChange) {
    GameObject* flipper = Object("flipper", {2, 0});
    auto* rb = Body(flipper);
    auto* box = flipper->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.4f, 2});
    ExpectNear(rb->centerOfMass(), {0, 0}, 1e-6f);
    rb->SetCenterOfMass({0, -0.5f});
    // A new size would normally have the centre worked out again from the shape; the one set by
    // hand must win.
    box->SetSize({0.5f, 3});
    EXPECT_EQ(rb->centerOfMass(), Vec2(0, -0.5f));
    ExpectNear(rb->worldCenterOfMass(), {2, -0.5f}, 1e-6f);
    // The quarter turn takes the offset (0, -0.5) to (0.5, 0), so the centre moves from (2, -0.5)
    // to (2.5, 0) while the object stays at (2, 0).
    rb->SetRotation(90);
    ExpectNear(rb->worldCenterOfMass(), {2.5f, 0}, 1e-5f);
    // Back to the centre found from the shape, which is the origin for a centred box of whatever
    // size.
    rb->ResetCenterOfMass();
    ExpectNear(rb->centerOfMass(), {0, 0}, 1e-6f);
}

TEST_F(Rigidbody2DTest, AKinematicBodyHoldsStillUntilMadeDynamicAgain) {
    GameObject* ball = Ball("ball", {0, 10});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    Steps(10);
    // Cleared before the switch, because a kinematic body that still has a speed goes on moving
    // with it.
    rb->SetVelocity({});
    rb->SetAngularVelocity(0);
    rb->SetIsKinematic(true);
    Vec2 held = rb->position();
    Steps(30);
    EXPECT_EQ(rb->position(), held);
    EXPECT_TRUE(rb->isKinematic());
    rb->SetIsKinematic(false);
    // The impulse has to work straight after the switch, without a step in between.
    rb->AddForce({0, 5}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(rb->velocity().y, 5);
    Steps(1);
    EXPECT_GT(rb->position().y, held.y);
}

TEST_F(Rigidbody2DTest, BadNumbersAreRefusedWithAWarningNamingTheObject) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* ball = Ball("Marble", {0, 0});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetMass(2);
    for (float bad : {0.f, -1.f, nan}) rb->SetMass(bad);
    EXPECT_EQ(rb->mass(), 2);
    rb->SetVelocity({nan, 0});
    rb->AddForce({0, nan}, ForceMode2D::Impulse);
    rb->MovePosition({nan, 1});
    rb->MoveRotation(nan);
    rb->SetCenterOfMass({nan, 0});
    // One warning for each refused call: three for the masses, and one each for velocity, force,
    // move, turn and centre of mass.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Marble\""), 8) << log_.Dump();
    // No step has run yet, so gravity has added nothing and any speed would come from a refused
    // call.
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));

    // A transform moved to a place that is not a number leaves the body where it was.
    Steps(1);
    Vec2 before = rb->position();
    ball->transform()->SetPosition({nan, 0, 0});
    // Three steps meet the same bad position, but the warning is wanted once and not in each step.
    Steps(3);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "2D body stays where it was"), 1) << log_.Dump();
    EXPECT_TRUE(std::isfinite(rb->position().x));
    EXPECT_LT(rb->position().y, before.y) << "it goes on falling";

    // A template's zero mass is replaced when the body is made.
    auto feather =
        engine::ObjectTemplate::FromJson(engine::Json::parse(R"({"name": "Feather", "components": [
            {"type": "Rigidbody2D", "mass": 0}, {"type": "CircleCollider2D", "radius": 0.1}]})"),
                                         "feather.json");
    GameObject* light = engine::Instantiate(*feather);
    EXPECT_EQ(light->GetComponent<Rigidbody2D>()->mass(), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Feather\""), 1);
}

TEST_F(Rigidbody2DTest, ABodyBelowAnotherMovingBodyGoesItsOwnWay) {
    Ground("floor", {0, 0}, {20, 1});
    GameObject* parent = Ball("parent", {0, 3});
    GameObject* child = Ball("child", {1, 2});
    child->transform()->SetParent(parent->transform());
    auto* carrier = parent->GetComponent<Rigidbody2D>();
    carrier->SetGravityScale(0);
    carrier->SetVelocity({4, 0});
    // The carrier covers 4 units in this second. The child needs about half of it to fall from 2
    // to 0.75, which is the floor's top at 0.5 plus the ball's radius.
    Steps(50);
    EXPECT_NEAR(parent->transform()->position().x, 4, 0.01f);
    EXPECT_NEAR(child->transform()->position().x, 1, 0.01f) << "not dragged along by its parent";
    EXPECT_NEAR(child->transform()->position().y, 0.75f, 0.02f) << "it fell onto the floor";
}
