/*
 * Runs a cannon through real engine frames with scripted pointer input and falling balls, and
 * checks how it aims, loads and fires. Most tests follow one path: balls drop into the trigger
 * area, frames run until the magazine holds them, a held pointer sets the aim, and a release
 * starts the volley. Results are read from the cannon's public state, the balls' bodies, the log
 * and the list of played sounds. A pointer call only changes the input state, so the tests run a
 * frame after it before they look at the cannon.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/LoadingCannon.h"
#include "balls/PipeCannon.h"
#include "math/Angles.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "support/EngineFixture.h"
#include "support/PlayCounter.h"
#include "support/PlayfieldCamera.h"

using namespace engine;

namespace {

// A cannon whose pipe sits at the origin with its trigger area two units above it, balls that
// drop into that area, and a camera that aims on the z = 0 plane.
class Cannon : public testing_support::EngineTest {
protected:
    // The cannon's references are filled in here, before any frame has run, so a test can still
    // clear one of them and have the cannon start without it.
    Cannon() {
        // The counting backend goes in before the cannon's audio source exists. Tests read the
        // size of sounds_ as the number of shots heard.
        engine_->System<AudioSystem>().UseBackend(
            std::make_unique<testing_support::PlayCounter>(sounds_));
        camera_ = testing_support::AddPlayfieldCamera();

        balls_ = GameObject::Create("Balls")->AddComponent<BallManager>();

        cannon_ = balls_test::AddLoadingCannon();
        GameObject* root = cannon_->gameObject();
        pipe_ = GameObject::Create("Pipe", root->transform());
        target_ = GameObject::Create("Target", root->transform())->transform();
        line_ = GameObject::Create("AimLine", root->transform())->AddComponent<LineRenderer>();
        sound_ = root->AddComponent<AudioSource>();
        sound_->clip = std::make_shared<AudioClip>("shot", std::vector<float>(100, 0.5f), 1, 1000);
        cannon_->cannonObj = pipe_;
        cannon_->shootingTarget = target_;
        cannon_->lineRenderer = line_;
        cannon_->audioSource = sound_;
    }
    // Members of this class are destroyed before those of the base, so without this reset the
    // engine would outlive sounds_ and write into a dead vector. The raw pointers below must not
    // be used after it.
    ~Cannon() override { engine_.reset(); }  // the backend writes into sounds_ as it shuts down

    InputSystem& input() { return engine_->System<InputSystem>(); }

    // Makes a ball with its body and collider already attached when Ball_Normal is added. The ball
    // is not started here: the caller runs ManualStart, on the manager for a group or on the ball
    // itself for a late one.
    Ball_Normal* AddBall(Vec3 at) {
        GameObject* o =
            GameObject::Create(fmt::format("Ball{}", ballCount_++), balls_->transform());
        o->transform()->SetPosition(at);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        return o->AddComponent<Ball_Normal>();
    }
    // Drops `count` balls one above the other into the trigger area; they fall in step, so
    // they enter it in order and never touch.
    std::vector<Ball_Normal*> DropBalls(int count) {
        std::vector<Ball_Normal*> out;
        // The heights are 3, 3.8, 4.6 and so on. With a radius of 0.25 the lowest ball reaches
        // down to 2.75, just above the area's top edge at 2.5, so no ball starts inside.
        // Neighbours keep a gap of 0.3.
        for (int i = 0; i < count; ++i) out.push_back(AddBall({0, 3.f + 0.8f * float(i), 0}));
        balls_->ManualStart();
        return out;
    }
    // Tests the condition before each frame, so one that already holds costs no frame, and once
    // more at the end, so the last frame counts too. The default limit is three seconds at 60
    // frames a second.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 180) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    // Waits for exactly this many balls in the magazine. If more are loaded within a single frame,
    // the wait runs to its limit and fails.
    bool LoadAll(size_t count) {
        return RunUntil([&] { return cannon_->MagazineQueue().size() == count; });
    }
    // The screen point over the world point four units from the pipe at `degrees`.
    Vec2 ScreenToward(float degrees) {
        // Angles run counter-clockwise from +x, so -90 points straight down: with the pipe at the
        // origin it gives the screen point over (0, -4, 0).
        Vec3 pipe = pipe_->transform()->position();
        float r = degrees / math::kRadToDeg;
        return camera_->WorldToScreenPoint(pipe + Vec3{std::cos(r), std::sin(r), 0} * 4).xy();
    }
    // The aim angle the cannon reads for a screen point, worked out the same way.
    float AngleAt(Vec2 screen) {
        // The depth half-way between the clip planes and the division by the length repeat the
        // cannon's own steps, because the bounds test needs the same float down to the last bit.
        // The point must not lie over the pipe, where the length would be zero.
        float depth = (camera_->nearClipPlane + camera_->farClipPlane) * 0.5f;
        Vec3 v = camera_->ScreenToWorldPoint({screen.x, screen.y, depth}) -
                 pipe_->transform()->position();
        float length = v.Length();
        return std::atan2(v.y / length, v.x / length) * math::kRadToDeg;
    }
    // The frame in between lets the cannon see the pointer held and take its aim. The release is
    // then seen in a frame of its own, and that frame fires.
    void PressAndRelease(Vec2 at) {
        input().PointerDown(at);
        Frames(1);
        input().PointerUp(at);
        Frames(1);
    }
    static Vec2 Heading(Vec3 v) { return v.xy().Normalized(); }

    std::vector<std::string> sounds_;
    Camera* camera_;
    BallManager* balls_;
    PipeCannon* cannon_;
    GameObject* pipe_;
    Transform* target_;
    LineRenderer* line_;
    AudioSource* sound_;
    int ballCount_ = 0;
};

}  // namespace

TEST_F(Cannon, AimFollowsThePointerInsideTheConeAndKeepsTheLastAcceptedAimOutsideIt) {
    Frames(1);
    EXPECT_EQ(cannon_->initialAngle, -90);
    struct Case {
        float degrees;
        bool accepted;
    };
    // The default cone is -110 to -70 degrees.
    const Case cases[] = {{-90, true},  {-105, true}, {-75, true}, {-111, false},
                          {-69, false}, {0, false},   {90, false}, {-100, true}};
    // Refused cases are compared with the last accepted aim, so the order of the table matters:
    // -111, -69, 0 and 90 must all leave the aim of -75 in place, and -100 then shows that aiming
    // goes on.
    Vec3 lastDirection = cannon_->shootDirection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        input().PointerDown(ScreenToward(c.degrees));
        Frames(1);
        if (c.accepted) {
            float r = c.degrees / math::kRadToDeg;
            // The shoot direction is the unit direction times 10, so its length is the shot's
            // speed. At -105 degrees it is about (-2.59, -9.66, 0).
            EXPECT_NEAR(cannon_->shootDirection.x, std::cos(r) * 10, 1e-3f);
            EXPECT_NEAR(cannon_->shootDirection.y, std::sin(r) * 10, 1e-3f);
            EXPECT_EQ(cannon_->shootDirection.z, 0);
            Vec3 expectedTarget =
                pipe_->transform()->position() + Vec3{std::cos(r), std::sin(r), 0} * 4;
            // The target moves to the pointer's own world point. That is four units from the pipe
            // because ScreenToward picks its points at that distance.
            EXPECT_NEAR(Vec3::Distance(target_->position(), expectedTarget), 0, 1e-3f);
            // The pipe's -z axis shows the aim.
            Vec3 muzzle = pipe_->transform()->TransformDirection({0, 0, -1});
            EXPECT_NEAR(muzzle.x, std::cos(r), 1e-4f);
            EXPECT_NEAR(muzzle.y, std::sin(r), 1e-4f);
            lastDirection = cannon_->shootDirection;
        } else {
            EXPECT_EQ(cannon_->shootDirection, lastDirection) << "a refused aim changes nothing";
        }
        // Each release would start a volley if anything were loaded. The zero count of "coShoot"
        // below depends on these eight releases.
        input().PointerUp();
        Frames(1);
    }
    EXPECT_GT(log_.Count(LogLevel::Info, "Angle: "), 0);
    EXPECT_EQ(log_.Count(LogLevel::Info, "coShoot"), 0) << "an empty magazine fires nothing";
}

TEST_F(Cannon, TheConeBoundsThemselvesAreAccepted) {
    Frames(1);
    Vec2 point = ScreenToward(-100);
    float angle = AngleAt(point);
    // Bounds placed exactly on the angle (as initialAngle + angleRange sums it), then just inside.
    auto boundAt = [&](float sum, float towards) {
        // Adding the offset back to initialAngle may round to a neighbouring float, so the offset
        // is nudged one float at a time until the sum is exactly the one asked for.
        float offset = sum - cannon_->initialAngle;
        while (cannon_->initialAngle + offset != sum) offset = std::nextafter(offset, towards);
        return offset;
    };
    for (bool lower : {true, false}) {
        SCOPED_TRACE(lower ? "lower bound" : "upper bound");
        float exact = boundAt(angle, lower ? -1000.f : 1000.f);
        float past = exact;
        // One nextafter step is not enough. Floats near 10 lie about eight times closer together
        // than floats near 100, so several neighbouring offsets give the same sum. The loop goes
        // on until the sum itself moves, which puts the bound just inside the angle.
        while (cannon_->initialAngle + past == angle)
            past = std::nextafter(past, lower ? 1000.f : -1000.f);
        cannon_->angleRange = lower ? Vec2{past, 20} : Vec2{-20, past};
        // With the direction cleared, zero means the aim was refused and any other value means it
        // was taken.
        cannon_->shootDirection = {};
        input().PointerDown(point);
        Frames(1);
        EXPECT_EQ(cannon_->shootDirection, Vec3{}) << "one step beyond the bound is refused";
        cannon_->angleRange = lower ? Vec2{exact, 20} : Vec2{-20, exact};
        // No new press is needed: the cannon reads a held pointer again each frame, so it picks up
        // the changed range by itself.
        Frames(1);  // still held
        EXPECT_NE(cannon_->shootDirection, Vec3{}) << "the bound itself is accepted";
        input().PointerUp();
        Frames(1);
    }
}

// Over the pipe there is no direction to measure. The angle is then reported as 0 rather than as
// not-a-number, and 0 lies outside the default cone, so the aim stays unset.
TEST_F(Cannon, APointerOverThePipeGivesAngleZeroAndIsRefused) {
    Frames(1);
    Vec2 overPipe = camera_->WorldToScreenPoint(pipe_->transform()->position()).xy();
    input().PointerDown(overPipe);
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Info, "Angle: 0.00"), 1) << log_.Dump();
    EXPECT_EQ(cannon_->shootDirection, Vec3{});
}

TEST_F(Cannon, TheAimLineShowsExactlyWhileThePointerIsHeldAndEveryHeldFrameIsLogged) {
    Frames(1);
    EXPECT_FALSE(line_->enabled());
    Vec2 at = ScreenToward(-90);
    input().PointerDown(at);
    Frames(1);
    EXPECT_TRUE(line_->enabled());
    input().PointerMove(ScreenToward(-130));  // refused, but still held
    Frames(1);
    EXPECT_TRUE(line_->enabled());
    input().PointerUp();
    Frames(1);
    EXPECT_FALSE(line_->enabled());
    // Two frames saw the pointer held, one accepted and one refused, and the release frame adds no
    // line. The position logged for the first press must appear only once, since the second frame
    // reads the moved pointer.
    EXPECT_EQ(log_.Count(LogLevel::Info, "tapScreenPosition "), 2);
    EXPECT_EQ(log_.Count(LogLevel::Info,
                         fmt::format("tapScreenPosition ({:.2f}, {:.2f}, 0.00)", at.x, at.y)),
              1);
}

TEST_F(Cannon, BallsFallingIntoTheAreaLineUpBehindThePipeAndAVolleyFiresThemAll) {
    std::vector<Ball_Normal*> balls = DropBalls(3);
    ASSERT_TRUE(LoadAll(3));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cannon_->MagazineQueue()[size_t(i)].get(), balls[size_t(i)]);
        // Slots run to the left from the pipe, half a unit apart: 0, -0.5 and -1 for the three
        // balls.
        EXPECT_NEAR(balls[size_t(i)]->transform()->position().x, -0.5f * float(i), 1e-5f);
        EXPECT_NEAR(balls[size_t(i)]->transform()->position().y, 0, 1e-5f);
        EXPECT_TRUE(balls[size_t(i)]->IsQueued);
        EXPECT_TRUE(balls[size_t(i)]->RB2D()->isKinematic());
    }
    Frames(10);
    EXPECT_NEAR(balls[2]->transform()->position().x, -1.0f, 1e-5f) << "loaded balls stay put";

    // Aim, then release: the first ball leaves in the release frame.
    Vec2 down = ScreenToward(-90);
    input().PointerDown(down);
    Frames(1);
    input().PointerUp(down);
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Info, "coShoot"), 1);
    EXPECT_TRUE(cannon_->IsShooting());
    // The release moves the whole magazine into the shooting queue and takes the first ball from
    // it in the same frame. That leaves the magazine empty and two balls waiting.
    EXPECT_TRUE(cannon_->MagazineQueue().empty());
    EXPECT_FALSE(balls[0]->IsQueued);
    EXPECT_FALSE(balls[0]->RB2D()->isKinematic());
    EXPECT_EQ(sounds_.size(), 1u);
    ASSERT_EQ(cannon_->ShootingQueue().size(), 2u);
    // The waiting balls have not moved yet. They step up one slot only when the next shot is due.
    EXPECT_NEAR(balls[1]->transform()->position().x, -0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(Heading(balls[0]->RB2D()->velocity()).y, -1, 1e-3f);
    // The velocity is read a frame after the shot, so the tolerance leaves room for what gravity
    // has added to the speed of 10.
    EXPECT_NEAR(balls[0]->RB2D()->velocity().Length(), 10, 0.5f);

    // Re-aim during the volley: the shots still to come take the new direction.
    input().PointerDown(ScreenToward(-75));
    Frames(1);
    input().PointerUp();
    // The press and release above fall inside the volley, so they change the direction but start
    // no second volley. The single "coShoot" at the end confirms it.
    RunUntil([&] { return !balls[1]->IsQueued; }, 30);
    EXPECT_NEAR(balls[1]->transform()->position().x, 0, 1e-5f) << "moved up to the pipe";
    EXPECT_NEAR(balls[2]->transform()->position().x, -0.5f, 1e-5f);
    EXPECT_EQ(sounds_.size(), 2u);
    Frames(1);
    Vec2 heading = Heading(balls[1]->RB2D()->velocity());
    // Gravity bends the path a little towards straight down within the frame, hence the 1.5
    // degrees of tolerance.
    EXPECT_NEAR(std::atan2(heading.y, heading.x) * math::kRadToDeg, -75, 1.5f);

    ASSERT_TRUE(RunUntil([&] { return !cannon_->IsShooting(); }, 60));
    EXPECT_EQ(sounds_.size(), 3u) << "one sound per shot";
    EXPECT_FALSE(balls[2]->IsQueued);
    EXPECT_EQ(log_.Count(LogLevel::Info, "coShoot"), 1);
}

TEST_F(Cannon, AVolleyLastsOneIntervalPerBallAndAReleaseDuringItStartsNothing) {
    std::vector<Ball_Normal*> balls = DropBalls(2);
    ASSERT_TRUE(LoadAll(2));
    Vec2 down = ScreenToward(-90);
    PressAndRelease(down);
    ASSERT_TRUE(cannon_->IsShooting());
    // The clock is read after the release frame, in which the first ball has already left.
    float started = Time::time();

    // A ball that comes in during the volley waits in the magazine.
    Ball_Normal* late = AddBall({0, 3, 0});
    late->ManualStart();
    // The wait is kept short because the ball has to arrive while the volley is still running. The
    // next check makes sure that it did.
    ASSERT_TRUE(RunUntil([&] { return late->IsQueued; }, 60));
    EXPECT_TRUE(cannon_->IsShooting());
    EXPECT_NEAR(late->transform()->position().x, 0, 1e-5f) << "first in the emptied magazine";
    PressAndRelease(down);
    EXPECT_EQ(log_.Count(LogLevel::Info, "coShoot"), 1) << "a release during a volley does nothing";

    ASSERT_TRUE(RunUntil([&] { return !cannon_->IsShooting(); }, 60));
    // Two balls take two intervals, within a frame and a half. If the routine waited only between
    // shots, the volley would last one interval.
    EXPECT_NEAR(Time::time() - started, 2 * cannon_->shootingInterval, 1.5f / 60.f)
        << "the routine waits after the last shot too";
    // The end of a volley does not fire balls that came in meanwhile. They stay loaded until the
    // next release.
    EXPECT_TRUE(late->IsQueued);
    EXPECT_EQ(cannon_->MagazineQueue().size(), 1u);
    EXPECT_EQ(sounds_.size(), 2u);

    PressAndRelease(down);
    EXPECT_EQ(log_.Count(LogLevel::Info, "coShoot"), 2);
    EXPECT_FALSE(late->IsQueued);
}

TEST_F(Cannon, OnlyBallsThatAreNotQueuedAreLoaded) {
    std::vector<Ball_Normal*> balls = DropBalls(1);
    ASSERT_TRUE(LoadAll(1));
    Vec3 loadedAt = balls[0]->transform()->position();

    auto* collider = balls[0]->GetComponent<CircleCollider2D>();
    // The ball is lifted one unit out of its slot so that loading it again would show: it would
    // snap back to the slot and appear twice in the magazine.
    balls[0]->transform()->SetPosition(loadedAt + Vec3{0, 1, 0});
    cannon_->HandleTriggerEnter(collider);  // an already-queued ball touching the area again
    EXPECT_EQ(cannon_->MagazineQueue().size(), 1u);
    EXPECT_EQ(balls[0]->transform()->position(), (loadedAt + Vec3{0, 1, 0})) << "not moved";

    // Scenery falling through the area is ignored.
    GameObject* rock = GameObject::Create("Rock");
    // At x = 1 the rock passes through the area, which spans -2 to 2, and stays clear of the
    // loaded ball at x = 0. It has a body and a collider but no ball component.
    rock->transform()->SetPosition({1, 3, 0});
    rock->AddComponent<Rigidbody2D>();
    rock->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    Frames(60);
    EXPECT_EQ(cannon_->MagazineQueue().size(), 1u);
    EXPECT_LT(rock->transform()->position().y, 0) << "it fell straight through";
}

TEST_F(Cannon, WithoutAPipeItWarnsAtStartAndStillLoadsAndFiresFromItsOwnPosition) {
    // Cleared before the first frame, because the warning is given when the cannon starts.
    cannon_->cannonObj = nullptr;
    // Away from the origin, the cannon's own position can be told apart from a plain zero
    // position. The trigger area moves along, so the ball is dropped at x = 2 as well.
    cannon_->transform()->SetPosition({2, 0, 0});
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "PipeCannon \"Cannon\": no cannonObj"), 1)
        << log_.Dump();
    std::vector<Ball_Normal*> balls = {AddBall({2, 3, 0})};
    balls_->ManualStart();
    ASSERT_TRUE(LoadAll(1));
    EXPECT_NEAR(Vec3::Distance(balls[0]->transform()->position(), {2, 0, 0}), 0, 1e-5f);
    Vec3 below = camera_->WorldToScreenPoint({2, -4, 0});
    PressAndRelease(below.xy());
    EXPECT_FALSE(balls[0]->IsQueued);
    Frames(1);
    // A frame of gravity alone could not reach this speed, so the ball must have been shot.
    EXPECT_LT(balls[0]->RB2D()->velocity().y, -5);
}

TEST_F(Cannon, AReleaseWithoutAnyAcceptedAimDropsTheBallsInPlace) {
    std::vector<Ball_Normal*> balls = DropBalls(1);
    ASSERT_TRUE(LoadAll(1));
    // 45 degrees is outside the cone, so no direction is ever set. The release still empties the
    // magazine, with a shot of zero speed.
    PressAndRelease(ScreenToward(45));  // refused
    EXPECT_FALSE(balls[0]->IsQueued);
    EXPECT_FALSE(balls[0]->RB2D()->isKinematic());
    EXPECT_EQ(cannon_->shootDirection, Vec3{});
    Frames(1);
    EXPECT_NEAR(balls[0]->RB2D()->velocity().x, 0, 1e-5f) << "no push, only gravity";
}

TEST_F(Cannon, TheAimItReportsForAPointIsTheAimItTakesWhenPressedThere) {
    Frames(1);
    EXPECT_EQ(cannon_->Muzzle(), pipe_->transform()->position());
    // The list mixes angles inside and outside the default cone of -110 to -70. AimAt returns an
    // aim for both kinds, and whether the cannon takes it is a separate question for AcceptsAngle.
    for (float degrees : {-90.f, -108.f, -71.f, -130.f, 45.f}) {
        SCOPED_TRACE(degrees);
        Vec2 at = ScreenToward(degrees);
        std::optional<PipeCannon::Aim> aim = cannon_->AimAt(at);
        ASSERT_TRUE(aim);
        EXPECT_NEAR(aim->angle, degrees, 1e-3f);
        EXPECT_NEAR(aim->direction.Length(), 1, 1e-6f);
        cannon_->shootDirection = {};
        input().PointerDown(at);
        Frames(1);
        if (cannon_->AcceptsAngle(aim->angle)) {
            // Compared exactly, not within a tolerance: the reported aim and the one taken on a
            // press must come from the same numbers.
            EXPECT_EQ(cannon_->shootDirection,
                      (Vec3{aim->direction.x * 10, aim->direction.y * 10, 0}));
            EXPECT_NEAR(Vec3::Distance(target_->position(), aim->world), 0, 1e-5f);
        } else {
            EXPECT_EQ(cannon_->shootDirection, Vec3{}) << "a refused aim changes nothing";
        }
        input().PointerUp();
        Frames(1);
    }
}

TEST_F(Cannon, AcceptsExactlyTheAnglesOfItsConeBoundsIncluded) {
    Frames(1);
    // The range is relative to the initial angle of -90, which gives -120 to -80.
    cannon_->angleRange = {-30, 10};
    PipeCannon::Cone cone = cannon_->AcceptedAngles();
    EXPECT_EQ(cone.lo, -120);
    EXPECT_EQ(cone.hi, -80);
    struct Case {
        float angle;
        bool accepted;
    };
    // The infinities also steer nextafter to the first float outside each bound. Not-a-number must
    // be refused although every comparison with it is false, and -70, the edge of the default
    // cone, must be refused because the range was changed.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{-120, true},
                          {-80, true},
                          {-100, true},
                          {std::nextafter(-120.f, -inf), false},
                          {std::nextafter(-80.f, inf), false},
                          {-90 + 20.f, false},
                          {std::numeric_limits<float>::quiet_NaN(), false},
                          {inf, false},
                          {-inf, false}};
    for (const Case& c : cases) EXPECT_EQ(cannon_->AcceptsAngle(c.angle), c.accepted) << c.angle;
}

TEST_F(Cannon, WithoutACameraItReadsNoAimWarnsOnceAndKeepsItsAim) {
    Frames(1);
    Vec2 at = ScreenToward(-90);
    camera_->SetEnabled(false);
    // This call and the three held frames below each look for a camera, four times in all, yet
    // only one warning may be logged.
    EXPECT_FALSE(cannon_->AimAt(at));
    input().PointerDown(at);
    Frames(3);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "PipeCannon \"Cannon\": no main camera"), 1)
        << log_.Dump();
    EXPECT_EQ(cannon_->shootDirection, Vec3{});
    camera_->SetEnabled(true);
    Frames(1);  // still held: the aim follows again
    EXPECT_NE(cannon_->shootDirection, Vec3{});
}
