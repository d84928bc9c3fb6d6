/*
 * Drives a character controller through single moves and runs of small ones, in a scene with a
 * floor and a wall. Each test calls Move directly, then reads the returned flags, the grounded
 * state and the position; no frames are run. The figure must stop a skin short of whatever it
 * hits, and otherwise go just as far as it was told.
 */
#include "platform/physics3d/CharacterController.h"

#include "platform/physics3d/BoxCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kSkin = 0.02f;

/// A floor whose top is at y = 0, a wall whose face is at x = 2, and a capsule 2 high (radius
/// 0.5) standing a skin above the floor at the origin.
class Controller : public testing_support::EngineTest {
protected:
    Controller() {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {2.5f, 1, 0}, {1, 4, 20});
        GameObject* figure = GameObject::Create("Figure");
        // The capsule's centre is 1 above its foot, so this leaves a gap of exactly one skin to
        // the floor.
        figure->transform()->SetPosition({0, 1 + kSkin, 0});
        controller_ = figure->AddComponent<CharacterController>();
        controller_->skinWidth = kSkin;
    }

    static void Box(const char* name, Vec3 at, Vec3 size) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }

    Vec3 Position() const { return controller_->transform()->position(); }

    CharacterController* controller_;
};

}  // namespace

TEST_F(Controller, AMoveDownOntoTheFloorStopsASkinAboveItAndIsGrounded) {
    controller_->transform()->SetPosition({0, 3, 0});
    // Unhindered, this would end at y = -2, well below the floor.
    CollisionFlags flags = controller_->Move({0, -5, 0});
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Below));
    EXPECT_TRUE(controller_->isGrounded());
    EXPECT_NEAR(Position().y, 1 + kSkin, 2e-3f);
}

TEST_F(Controller, StandingStillPressedDownStaysPutAndGrounded) {
    for (int frame = 0; frame < 120; ++frame) {
        // About 0.011 down per frame, more than half a skin. If the gap weren't kept, the figure
        // would reach the floor in the second frame.
        controller_->Move({0, (-0.5f - 9.81f / 60) / 60, 0});
        ASSERT_TRUE(controller_->isGrounded()) << "frame " << frame;
    }
    EXPECT_NEAR(Position().y, 1 + kSkin, 2e-3f);
}

TEST_F(Controller, AFreeMoveGoesExactlyAsFarAsAsked) {
    float y = Position().y;
    CollisionFlags flags = controller_->Move({0.05f, 5.f / 60, -0.03f});
    EXPECT_EQ(flags, CollisionFlags::None);
    EXPECT_FALSE(controller_->isGrounded());
    // Compared exactly, so a free move may not lose or gain even a rounding step to the collision
    // handling.
    EXPECT_EQ(Position().y, y + 5.f / 60) << "one float addition, nothing more";
    EXPECT_FLOAT_EQ(Position().x, 0.05f);
    EXPECT_FLOAT_EQ(Position().z, -0.03f);
}

TEST_F(Controller, WalkingOnTheFloorKeepsItsHeight) {
    for (int frame = 0; frame < 60; ++frame) controller_->Move({0, 0, 5.f / 60});
    EXPECT_NEAR(Position().z, 5, 1e-3f);
    // The moves have no downward part, so nothing may lift or lower the figure while it glides a
    // skin above the floor.
    EXPECT_FLOAT_EQ(Position().y, 1 + kSkin);
}

TEST_F(Controller, AWallStopsTheMoveASkinShortAndTheRestSlidesAlongIt) {
    // Diagonally into the wall: across stops at the wall, along carries on in full.
    CollisionFlags flags = controller_->Move({3, 0, 1});
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Sides));
    EXPECT_FALSE(HasAny(flags, CollisionFlags::Below));
    // The capsule's radius and the skin come off the wall's face, so x ends at 1.48 instead of 3.
    EXPECT_NEAR(Position().x, 2 - 0.5f - kSkin, 2e-3f);
    EXPECT_NEAR(Position().z, 1, 2e-3f);
}

TEST_F(Controller, ACeilingStopsAJump) {
    // Its underside is at y = 3. The figure's top is 1 above its centre, so the centre stops at
    // 1.98 instead of 6.02.
    Box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});
    CollisionFlags flags = controller_->Move({0, 5, 0});
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Above));
    EXPECT_NEAR(Position().y, 3 - 1 - kSkin, 2e-3f);
}

TEST_F(Controller, LeavingTheFloorUpwardsIsNotBlockedByIt) {
    // Pressed down first, so that the jump starts from the grounded state, with the floor as close
    // as it gets.
    controller_->Move({0, -0.1f, 0});
    ASSERT_TRUE(controller_->isGrounded());
    float y = Position().y;
    controller_->Move({0, 0.2f, 0});
    EXPECT_FALSE(controller_->isGrounded());
    EXPECT_FLOAT_EQ(Position().y, y + 0.2f);
}

TEST_F(Controller, AMoveThatIsNotANumberLeavesTheFigureWhereItWas) {
    Vec3 before = Position();
    controller_->Move({std::nanf(""), 0, 0});
    // One bad component drops the whole move, and the place must be exactly the old one.
    EXPECT_EQ(Position(), before);
}
