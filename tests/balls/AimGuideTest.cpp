// The aim guide: the marker only while aiming, the cone's limits while the aim is refused with
// the path kept at the last accepted aim, and a path that the shot then flies, bumper included.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "balls/AimGuide.h"
#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/LoadingCannon.h"
#include "balls/PipeCannon.h"
#include "gimmicks/NormalBumper.h"
#include "math/Angles.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "support/PlayfieldCamera.h"

using namespace engine;
using math::Vec2;
using math::Vec3;

namespace {

// Gives the object a mesh as well as a renderer, and returns the renderer so that a test can ask
// whether it is enabled.
MeshRenderer* Drawn(GameObject* o) {
    o->AddComponent<MeshFilter>()->SetSharedMesh(primitives::Sphere(0.5f, 8, 4));
    return o->AddComponent<MeshRenderer>();
}

// A cannon at the origin that aims on the z = 0 plane, one ball dropped into it, a floor far
// below, and the guide with its dot, its cone lines and the cannon's marker.
class Guide : public testing_support::EngineTest {
protected:
    Guide() {
        camera_ = testing_support::AddPlayfieldCamera();

        // The floor's top lies at -6.5: its centre is at -7 and it is 1 high.
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -7, 0});
        floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});

        cannon_ = balls_test::AddLoadingCannon();
        GameObject* root = cannon_->gameObject();
        cannon_->cannonObj = GameObject::Create("Pipe", root->transform());
        GameObject* target = GameObject::Create("Target", root->transform());
        // The renderer sits on a child of the target, so `marker_` shows whether the cross is
        // drawn, whatever happens to the target's transform.
        marker_ = Drawn(GameObject::Create("Cross", target->transform()));
        cannon_->shootingTarget = target->transform();
        guide_ = root->AddComponent<AimGuide>();
        GameObject* dot = GameObject::Create("Dot", root->transform());
        Drawn(dot);
        guide_->dot = dot;
        limits_ = GameObject::Create("Cone", root->transform())->AddComponent<LineRenderer>();
        guide_->coneLimits = limits_;

        balls_ = GameObject::Create("Balls")->AddComponent<BallManager>();
        GameObject* b = GameObject::Create("Ball", balls_->transform());
        b->transform()->SetPosition({0, 3, 0});
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        ball_ = b->AddComponent<Ball_Normal>();
        // A ball lying on the floor has its centre at -6.25, already 9.25 below its start at 3.
        // The wide threshold keeps sideways travel from adding up to a reset by distance.
        ball_->positionResetThreshold = 100;
        // Comes last because the manager collects the balls that are below it at this moment.
        balls_->ManualStart();
    }

    InputSystem& input() { return engine_->System<InputSystem>(); }
    // Each frame lasts one fixed time step, so frames can be counted as physics steps.
    void Steps(int n) { Frames(n, Time::fixedDeltaTime()); }
    // Waits up to 200 steps for the ball to drop into the magazine; without a loaded ball there is
    // nothing to aim. A failed assertion leaves this helper, not the test that called it.
    void Load() {
        for (int i = 0; i < 200 && cannon_->MagazineQueue().empty(); ++i) Steps(1);
        ASSERT_FALSE(cannon_->MagazineQueue().empty());
    }
    // The screen position of a point 4 units from the origin, with angles counted counterclockwise
    // from the right: -90 gives (0, -4, 0), straight below.
    Vec2 ScreenToward(float degrees) {
        float r = degrees * math::kDegToRad;
        return camera_->WorldToScreenPoint(Vec3{std::cos(r), std::sin(r), 0} * 4).xy();
    }

    Camera* camera_;
    PipeCannon* cannon_;
    AimGuide* guide_;
    MeshRenderer* marker_;
    LineRenderer* limits_;
    BallManager* balls_;
    Ball_Normal* ball_;
};

// The cases form one sequence, each starting from the state the previous one left. That is why the
// two refused aims differ: only the second has an accepted path to keep showing.
TEST_F(Guide, ShowsTheMarkerWhileAimingAndTheConeWhileTheAimIsRefused) {
    Load();
    struct Case {
        const char* what;
        bool held;
        float degrees;
        bool marker, cone, dots;
    };
    // The default cone is -110 to -70 degrees; the first aim is refused, before any is accepted.
    const Case cases[] = {
        {"waiting", false, 0, false, false, false},
        {"refused before any accepted aim", true, -30, false, true, false},
        {"aiming", true, -100, true, false, true},
        {"refused after an accepted aim", true, 10, true, true, true},
        {"back inside the cone", true, -80, true, false, true},
        {"let go", false, 0, false, false, false},
    };
    // The path shown by the latest accepted aim, recognised below by dots without the cone.
    std::vector<Vec2> accepted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.held)
            input().PointerDown(ScreenToward(c.degrees));
        else
            input().PointerUp();
        Frames(1);
        EXPECT_EQ(marker_->enabled(), c.marker);
        EXPECT_EQ(guide_->ShowsConeLimits(), c.cone);
        EXPECT_EQ(guide_->ShownDots() > 0, c.dots);
        // Holds only for the refusal after an accepted aim, whose path must equal the one saved a
        // case earlier.
        if (c.cone && c.dots) {
            EXPECT_EQ(guide_->Path(), accepted) << "the last accepted aim";
        }
        if (c.dots && !c.cone) accepted = guide_->Path();
        if (!c.held) Steps(200);  // the volley flies and the ball comes back
    }
}

TEST_F(Guide, TheConeLinesRunAlongTheConesLimitsFromTheMuzzle) {
    Load();
    // Zero degrees points to the right, well outside the cone, so the aim is refused and the
    // limits appear.
    input().PointerDown(ScreenToward(0));
    Frames(1);
    ASSERT_TRUE(guide_->ShowsConeLimits());
    // One line drawn from end to muzzle to end, so the middle point is shared by both limits.
    ASSERT_EQ(limits_->positions.size(), 3u);
    EXPECT_EQ(limits_->positions[1], cannon_->Muzzle());
    // Pairs the index of an outer point with the angle its line must have.
    for (auto [end, degrees] : {std::pair{0, -110.f}, std::pair{2, -70.f}}) {
        Vec3 way = limits_->positions[static_cast<size_t>(end)] - cannon_->Muzzle();
        EXPECT_NEAR(std::atan2(way.y, way.x) * math::kRadToDeg, degrees, 1e-3f);
    }
}

TEST_F(Guide, TheShotFliesTheForeseenPathOffABumperAndBeyond) {
    GameObject* bumperObject = GameObject::Create("Bumper");
    // The bumper stands slightly right of the shot's line. Its radius of 0.6 and the ball's 0.25
    // make them touch when their centres are 0.85 apart.
    bumperObject->transform()->SetPosition({0.4f, -3.5f, 0});
    bumperObject->AddComponent<CircleCollider2D>()->SetRadius(0.6f);
    auto* bumper = bumperObject->AddComponent<NormalBumper>();
    bumper->ManualStart();
    Load();
    Steps(10);
    // Press and release use the same point, so the shot leaves with the aim that was foreseen.
    const Vec2 at = ScreenToward(-92);
    input().PointerDown(at);
    Steps(3);
    // Copied before the release, since the guide stops showing its path once the pointer is let
    // go.
    const std::vector<Vec2> foreseen = guide_->Path();
    const int contact = guide_->FirstContactStep();
    // A negative step would mean that no contact is foreseen. The next check also keeps `contact`
    // a valid index and demands at least five points after it.
    ASSERT_GE(contact, 0);
    ASSERT_GT(foreseen.size(), static_cast<size_t>(contact) + 5) << "the bounce is shown";
    input().PointerUp(at);
    // The release takes one step of its own; the first foreseen point is the position after the
    // step that follows.
    Steps(1);
    for (size_t step = 0; step < foreseen.size(); ++step) {
        Steps(1);
        Vec2 flown = ball_->RB2D()->position();
        // Fatal, so the report names the first step where flight and forecast part instead of
        // repeating the error for every later one.
        ASSERT_NEAR(flown.x, foreseen[step].x, 1e-4f) << "step " << step;
        ASSERT_NEAR(flown.y, foreseen[step].y, 1e-4f) << "step " << step;
    }
    // The kick sent it back up, away from the bumper's centre.
    EXPECT_GT(foreseen.back().y, foreseen[static_cast<size_t>(contact)].y);
}

}  // namespace
