/*
 * Checks that ScreenPointAiming and the cannon's AimAt undo each other: an angle becomes a screen
 * point, and reading that point back must give the angle again. The fixture sets up one camera and
 * one cannon, which the tests then tilt, move or disable. Where the cone, the position or the
 * camera rules a point out, the result must be empty.
 */
#include "game/autoplay/ScreenAim.h"

#include <gtest/gtest.h>

#include <optional>

#include "balls/PipeCannon.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/PlayfieldCamera.h"

using namespace engine;
using NewGame::ScreenPointAiming;

namespace {

// A cannon with its pipe at the origin and a camera in front of the playfield.
class ScreenAim : public testing_support::EngineTest {
protected:
    ScreenAim() {
        camera_ = testing_support::AddPlayfieldCamera();
        eye_ = camera_->gameObject();
        GameObject* root = GameObject::Create("Cannon");
        root->transform()->SetPosition({0, 3, 0});
        cannon_ = root->AddComponent<PipeCannon>();
        cannon_->cannonObj = GameObject::Create("Pipe", root->transform());
        Frames(1);
    }

    // The angle the cannon reads back from `at`, which must lie well inside the screen.
    void ExpectAimsAt(std::optional<Vec2> at, float degrees) {
        ASSERT_TRUE(at);
        // The margin is 0.08 * 720 = 57.6 pixels on all four sides, so x must lie between 57.6 and
        // 662.4 and y between 57.6 and 1222.4.
        EXPECT_GT(at->x, 0.08f * 720);
        EXPECT_LT(at->x, 0.92f * 720);
        EXPECT_GT(at->y, 0.08f * 720);
        EXPECT_LT(at->y, 1280 - 0.08f * 720);
        std::optional<PipeCannon::Aim> read = cannon_->AimAt(*at);
        ASSERT_TRUE(read);
        EXPECT_NEAR(read->angle, degrees, 1e-2f);
        EXPECT_TRUE(cannon_->AcceptsAngle(read->angle));
    }

    GameObject* eye_;
    Camera* camera_;
    PipeCannon* cannon_;
};

}  // namespace

TEST_F(ScreenAim, ThePointItPressesIsReadBackAsTheAngleFromAStraightOrATiltedCamera) {
    for (float pitch : {0.f, 12.f, -8.f}) {
        SCOPED_TRACE(pitch);
        eye_->transform()->SetEulerAngles({pitch, 5, 0});
        for (float degrees : {-90.f, -109.f, -71.f, -100.5f}) {
            SCOPED_TRACE(degrees);
            ExpectAimsAt(ScreenPointAiming(*cannon_, degrees), degrees);
        }
    }
}

TEST_F(ScreenAim, NoPointWhenTheCannonWouldRefuseItOrTheCameraCannotShowThePlayfield) {
    EXPECT_FALSE(ScreenPointAiming(*cannon_, 0)) << "outside the cone";
    EXPECT_FALSE(ScreenPointAiming(*cannon_, 90)) << "outside the cone";
    cannon_->transform()->SetPosition({40, 3, 0});
    EXPECT_FALSE(ScreenPointAiming(*cannon_, -90)) << "the muzzle far off the screen";
    // The cannon goes back to its place before the camera turns, so the next refusal comes from
    // the view and not from the position.
    cannon_->transform()->SetPosition({0, 3, 0});
    eye_->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(ScreenPointAiming(*cannon_, -90)) << "a camera looking along the playfield";
    eye_->transform()->SetEulerAngles({0, 0, 0});
    camera_->SetEnabled(false);
    EXPECT_FALSE(ScreenPointAiming(*cannon_, -90)) << "no camera";
}
