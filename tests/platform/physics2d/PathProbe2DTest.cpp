// The path probe: a copy of a body flown through a mirror of the 2D world flies the path the
// body itself flies, reports what it touches, and leaves the running world alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Physics2DFixture.h"
#include "platform/physics2d/PathProbe2D.h"
#include "platform/physics2d/PolygonCollider2D.h"

namespace physics2d_test {
namespace {

using engine::PathProbe2D;
using Kind = PathProbe2D::Touch::Kind;

// Tests built on this fixture place colliders and a held ball, copy the ball with Start, then step
// the probe and, where they need it, the real world separately. Nothing here moves the two
// together, so each test decides which of them advances.
class PathProbe : public Physics2DTest {
protected:
    // A ball held still as the cannon holds its magazine, so the probe starts from rest.
    engine::Rigidbody2D* HeldBall(Vec2 at) {
        GameObject* o = Ball("Ball", at);
        auto* rb = o->GetComponent<engine::Rigidbody2D>();
        rb->SetIsKinematic(true);
        return rb;
    }
    // Releases the ball with `impulse`, as a shot does.
    static void Fire(engine::Rigidbody2D& rb, Vec2 impulse) {
        // The ball has to be dynamic before the push, because a kinematic body does not respond to
        // an impulse.
        rb.SetIsKinematic(false);
        rb.AddForce(impulse, engine::ForceMode2D::Impulse);
    }
    // The kinds of touch the probe reports with `name` over `steps` steps.
    std::vector<Kind> TouchesWith(PathProbe2D& probe, const std::string& name, int steps) {
        // Touches are gathered after each step, so a collider touched during n steps adds n
        // entries in step order. That is why the callers can read front() as the first touch and
        // check what follows it.
        std::vector<Kind> kinds;
        for (int i = 0; i < steps; ++i) {
            probe.Step(kStep);
            for (const auto& touch : probe.touches())
                if (touch.collider->gameObject()->name() == name) kinds.push_back(touch.kind);
        }
        return kinds;
    }
};

// One row of the flight table. The gravity scale and drag are set on the real body before Start,
// so the copy has to take them over from it; the impulse is given to both.
struct Flight {
    const char* name;
    Vec2 impulse;
    float gravityScale;
    float angularDrag;
};

TEST_F(PathProbe, ACopyFliesTheBodysOwnPathThroughItsBounces) {
    const Flight flights[] = {
        {"dropped onto the floor", {0, 0}, 1, 0.05f},
        {"shot down at the slanted wall", {2.5f, -4}, 1, 0.05f},
        {"fast, lightly pulled, its spin damped", {9, -14}, 0.5f, 2},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        Relaunch();
        Ground("Floor", {0, -3}, {12, 0.5f});
        GameObject* wall = Ground("Wall", {3, -1}, {0.5f, 4});
        // The tilt makes a bounce off the wall change both x and y, which an upright wall and a
        // level floor would not test together.
        wall->transform()->SetEulerAngles({0, 0, 20});
        engine::Rigidbody2D* rb = HeldBall({0, 1});
        rb->SetGravityScale(f.gravityScale);
        rb->SetAngularDrag(f.angularDrag);
        Steps(1);

        PathProbe2D probe;
        // The copy is taken while the ball is still held at rest, so the same impulse is then
        // given twice, once to the probe and once to the body.
        ASSERT_TRUE(probe.Start(*rb));
        probe.AddImpulse(f.impulse);
        Fire(*rb, f.impulse);
        bool touched = false;
        // Both advance one step per pass and are compared at once. A failed ASSERT leaves the
        // whole test, so the step it names is the first one where the paths part.
        for (int step = 0; step < 120; ++step) {
            probe.Step(kStep);
            Steps(1);
            touched = touched || !probe.touches().empty();
            ASSERT_NEAR(probe.position().x, rb->position().x, 1e-5f) << "step " << step;
            ASSERT_NEAR(probe.position().y, rb->position().y, 1e-5f) << "step " << step;
        }
        // Without a touch, the comparison would have covered free flight only.
        EXPECT_TRUE(touched) << "the flight bounced";
    }
}

TEST_F(PathProbe, TheRunningWorldIsLeftAsItWas) {
    GameObject* floor = Ground("Floor", {0, -2}, {6, 0.5f});
    auto* log = floor->AddComponent<ContactLog>();
    engine::Rigidbody2D* rb = HeldBall({0, 0});
    Steps(1);
    PathProbe2D probe;
    ASSERT_TRUE(probe.Start(*rb));
    probe.AddImpulse({0, -5});
    // Counted after Start, so the later comparison covers just the probe's own steps.
    const size_t pairs = World().contactPairCount();
    for (int i = 0; i < 60; ++i) probe.Step(kStep);
    // Exact equality is right here, since the real world has not been stepped since the copy was
    // taken.
    EXPECT_EQ(rb->position(), (Vec2{0, 0}));
    EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(World().contactPairCount(), pairs);
    Steps(5);
    EXPECT_TRUE(log->entries.empty()) << "the copy's touches reach no handler";
    EXPECT_NE(probe.position(), rb->position());
}

TEST_F(PathProbe, TouchesBeginThenStayAndTriggersEnterThenStay) {
    Ground("Floor", {0, -2}, {6, 0.5f});
    GameObject* zone = Ground("Zone", {0, -1}, {2, 1});
    zone->GetComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    // Two fixtures of one collider still make one touch a step.
    GameObject* ledge = Object("Ledge", {3, -2});
    auto* twoParts = ledge->AddComponent<engine::PolygonCollider2D>();
    twoParts->SetPathCount(2);
    // The two rectangles share the edge x = 0, which is x = 3 in the world. Their top is at -2 +
    // 0.4 = -1.6, above the floor's top at -1.75, so a ball dropped at x = 3 comes down on the
    // seam.
    twoParts->SetPath(0, {{-0.5f, 0}, {0, 0}, {0, 0.4f}, {-0.5f, 0.4f}});
    twoParts->SetPath(1, {{0, 0}, {0.5f, 0}, {0.5f, 0.4f}, {0, 0.4f}});
    engine::Rigidbody2D* rb = HeldBall({0, 0});
    Steps(1);

    PathProbe2D probe;
    ASSERT_TRUE(probe.Start(*rb));
    std::vector<Kind> zoneKinds = TouchesWith(probe, "Zone", 40);
    ASSERT_GE(zoneKinds.size(), 2u);
    EXPECT_EQ(zoneKinds.front(), Kind::TriggerEnter);
    EXPECT_EQ(zoneKinds.back(), Kind::TriggerStay);

    // The probe is used again: the real ball is still at the origin, so the flight restarts there,
    // and the first floor touch must count as a new one.
    ASSERT_TRUE(probe.Start(*rb));
    std::vector<Kind> floorKinds = TouchesWith(probe, "Floor", 60);
    ASSERT_GE(floorKinds.size(), 2u);
    EXPECT_EQ(floorKinds.front(), Kind::ContactBegin);
    // A second ContactBegin would mean that the copy had left the floor and come back.
    for (size_t i = 1; i < floorKinds.size(); ++i) EXPECT_EQ(floorKinds[i], Kind::ContactStay);

    rb->transform()->SetPosition({3, 0, 0});
    // The step lets the body take up its moved transform before it is copied.
    Steps(1);
    ASSERT_TRUE(probe.Start(*rb));
    int ledgeTouches = 0, steps = 0;
    for (int i = 0; i < 60; ++i) {
        probe.Step(kStep);
        int here = 0;
        for (const auto& touch : probe.touches())
            here += touch.collider->gameObject()->name() == "Ledge";
        EXPECT_LE(here, 1) << "step " << i;
        ledgeTouches += here;
        ++steps;
    }
    // The limit of one touch a step would also hold for a copy that never met the ledge.
    EXPECT_GT(ledgeTouches, 0);
}

TEST_F(PathProbe, ADroppedColliderLetsTheCopyPass) {
    GameObject* plank = Ground("Plank", {0, -1}, {3, 0.3f});
    Ground("Floor", {0, -4}, {6, 0.5f});
    engine::Rigidbody2D* rb = HeldBall({0, 0});
    Steps(1);
    PathProbe2D probe;
    ASSERT_TRUE(probe.Start(*rb));
    // The plank is a single box, so dropping it must lower this count by exactly one.
    const int mirrored = probe.mirroredFixtureCount();
    for (int i = 0; i < 60; ++i) {
        probe.Step(kStep);
        for (const auto& touch : probe.touches())
            if (touch.collider->gameObject() == plank) probe.Drop(*touch.collider);
    }
    EXPECT_EQ(probe.mirroredFixtureCount(), mirrored - 1);
    // -3 lies between the plank's underside at -1.15 and the floor's top at -3.75, so only a copy
    // that got past the plank can be below it.
    EXPECT_LT(probe.position().y, -3) << "through where the plank was, onto the floor";
    EXPECT_TRUE(plank->GetComponent<engine::BoxCollider2D>()->enabled()) << "the real one stays";
}

TEST_F(PathProbe, ABodyOutsideTheWorldCannotBeCopied) {
    engine::Rigidbody2D* rb = HeldBall({0, 0});
    rb->SetEnabled(false);
    PathProbe2D probe;
    EXPECT_FALSE(probe.Start(*rb));
    // Stepping after a refused Start must do nothing and leave no touches.
    probe.Step(kStep);
    EXPECT_TRUE(probe.touches().empty());
    EXPECT_EQ(probe.position(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace physics2d_test
