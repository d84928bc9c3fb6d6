/*
 * Drives the player with queued key and mouse input against real colliders and checks its falling,
 * jumping, walking and looking. The fixture's constructor builds the floor, the wall and the
 * figure with its camera, then runs ten frames so that tests begin with the figure at rest. Input
 * given before a frame acts in that frame, so tests set keys or mouse first and then step.
 */
#include "prototype/Player.h"

#include "platform/input/InputSystem.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CharacterController.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One fixed step for all frames, so that expected speeds and distances can be computed exactly.
constexpr float kFrame = 1.f / 60;

/// The figure on a floor whose top is at y = 0, with a wall whose face is at x = 3, through the
/// real 3D world.
class Figure : public testing_support::EngineTest {
protected:
    Figure() {
        // Boxes are placed by their centre: the floor's top is -0.5 + 1 / 2 = 0, and the wall's
        // near face is 3.5 - 1 / 2 = 3.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Wall", {3.5f, 1, 0}, {1, 4, 40});
        GameObject* body = GameObject::Create("Figure");
        // Slightly above the resting height, which is 1 plus the controller's skin width.
        body->transform()->SetPosition({0, 1.05f, 0});
        controller_ = body->AddComponent<CharacterController>();
        player_ = body->AddComponent<GuidanceLine::Player>();
        GameObject* eye = GameObject::Create("Camera", body->transform());
        eye->transform()->SetLocalPosition({0, 0.6f, 0});
        camera_ = eye->AddComponent<Camera>();
        Frames(10, kFrame);  // settles onto the floor
    }
    static void Box(const char* name, Vec3 at, Vec3 size) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    InputSystem& input() { return engine_->System<InputSystem>(); }
    void MoveMouse(Vec2 delta) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseMove;
        e.delta = delta;
        input().Queue(e);
    }
    Vec3 Position() const { return player_->transform()->position(); }

    CharacterController* controller_;
    GuidanceLine::Player* player_;
    Camera* camera_;
};

}  // namespace

TEST_F(Figure, OnTheGroundItFallsAtTheGroundedSpeedAndStaysGrounded) {
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1, kFrame);
        ASSERT_TRUE(player_->IsGrounded()) << "frame " << frame;
        // The speed is set back to -0.5 and gets one step of gravity each frame; if it were not,
        // it would keep growing over the 60 frames.
        ASSERT_FLOAT_EQ(player_->YVelocity(), -0.5f + player_->gravity * kFrame);
    }
    EXPECT_NEAR(Position().y, 1 + controller_->skinWidth, 2e-3f);
}

TEST_F(Figure, AJumpMovesUpByExactlyTheJumpSpeedThatFrameThenFalls) {
    float y = Position().y;
    input().KeyDown(Key::Space);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(player_->YVelocity(), player_->jumpForce);
    // Gravity takes nothing off in the frame of the jump, so the rise is the full jump speed times
    // the step.
    EXPECT_EQ(Position().y, y + player_->jumpForce * kFrame);
    input().KeyUp(Key::Space);
    float peak = Position().y;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1, kFrame);
        peak = std::max(peak, Position().y);
    }
    EXPECT_GT(peak, y + 1);
    int landing = 0;
    // The limit of 120 frames, two seconds, keeps a figure that never lands from hanging the test.
    while (!player_->IsGrounded() && landing < 120) {
        Frames(1, kFrame);
        ++landing;
    }
    EXPECT_LT(landing, 120);
    EXPECT_NEAR(Position().y, 1 + controller_->skinWidth, 2e-3f);
}

TEST_F(Figure, AJumpInTheAirDoesNothing) {
    input().KeyDown(Key::Space);
    Frames(1, kFrame);
    input().KeyUp(Key::Space);
    Frames(5, kFrame);
    float before = player_->YVelocity();
    // The key was released before, so this is a fresh press in mid-air. A second jump would set
    // the speed to jumpForce instead of adding a step of gravity.
    input().KeyDown(Key::Space);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(player_->YVelocity(), before + player_->gravity * kFrame);
}

TEST_F(Figure, WalkingIntoAWallSlidesAlongIt) {
    input().KeyDown(Key::D);  // right: +x, into the wall
    input().KeyDown(Key::W);  // forward: +z, along it
    Frames(120, kFrame);
    // The centre stops short of the wall's face by the radius and the skin width.
    EXPECT_NEAR(Position().x, 3 - controller_->radius - controller_->skinWidth, 2e-3f);
    EXPECT_GT(Position().z, 5);
    EXPECT_TRUE(player_->IsGrounded());
}

TEST_F(Figure, TheMouseTurnsTheFigureAndTiltsTheCameraUpToItsLimit) {
    MoveMouse({30, 0});  // "Mouse X" 3: six degrees
    Frames(1, kFrame);
    EXPECT_NEAR(player_->transform()->eulerAngles().y, 6, 1e-3f);
    // 30 frames of 8 degrees would make 240, but the tilt stops at 80, reached in the tenth frame.
    // Looking up is negative.
    for (int frame = 0; frame < 30; ++frame) {
        MoveMouse({0, 40});  // upwards: eight degrees a frame
        Frames(1, kFrame);
    }
    EXPECT_FLOAT_EQ(player_->XRotation(), -80);
    Quat expected = Quat::Euler({-80, 0, 0});
    Quat tilt = camera_->transform()->localRotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(Quat::Dot(tilt, expected)), 1, 1e-6f);
    // 80 degrees down from the limit gives exactly 0. Had the turning past the limit been stored,
    // the tilt would still be far from level.
    MoveMouse({0, -400});
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(player_->XRotation(), 0);
}

TEST_F(Figure, WithoutAControllerItWarnsNamingItselfAndStaysPut) {
    GameObject* loose = GameObject::Create("Loose");
    loose->AddComponent<GuidanceLine::Player>();
    // A figure with a controller would walk forward on this key, so staying at the origin means
    // something.
    input().KeyDown(Key::W);
    Frames(5, kFrame);
    EXPECT_EQ(
        log_.Count(LogLevel::Warning, "GuidanceLine::Player \"Loose\": no character controller"), 1)
        << log_.Dump();
    EXPECT_EQ(loose->transform()->position(), (Vec3{0, 0, 0}));
}
