/*
 * Checks the camera's conversions between world, viewport and screen points, its projection
 * matrix, its aspect and the choice of the main camera. The tests place a camera and call it
 * directly without running a frame, so each answer has to follow from the current transform and
 * settings.
 */
#include <gtest/gtest.h>

#include "math/Angles.h"
#include "platform/render/Camera.h"
#include "platform/render/ClipSpace.h"
#include "platform/runtime/Screen.h"
#include "support/EngineFixture.h"
#include "support/NearVectors.h"

using namespace engine;
using testing_support::ExpectNear;

namespace {

constexpr float kTolerance = 1e-3f;

class CameraTest : public testing_support::EngineTest {
protected:
    // Fixes the aspect at 0.5625 and the screen's centre at (540, 960), which the expected values
    // below rely on.
    void SetUp() override { Screen::SetSize(1080, 1920); }
    Camera* Make(Vec3 position, Vec3 euler = {}) {
        GameObject* o = GameObject::Create("Camera");
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenCentreIsStraightAheadAndAxesPointRightAndUp) {
    Camera* cam = Make({0, 0, -10});
    // The z of a screen point is the distance from the camera, so 10 units ahead of z = -10 is the
    // origin.
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {0, 0, 0}, kTolerance);
    Vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    Vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, 540);
    EXPECT_NEAR(right.y, 960, kTolerance);
    EXPECT_GT(up.y, 960);
    EXPECT_NEAR(up.z, 10, 1e-4f);  // z is the distance in front of the camera
    // The top edge at distance d is d * tan(fov / 2) above the centre.
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}),
               {0, 10 * std::tan(30 * math::kDegToRad), 0}, kTolerance);
}

TEST_F(CameraTest, ConversionsRoundTripForATurnedCamera) {
    Camera* cam = Make({3, -2, -7}, {20, -35, 10});
    // Neither the default angle nor an axis-aligned view, so that a swapped axis or a fixed field
    // of view would break the round trip.
    cam->fieldOfView = 47;
    const Vec3 points[] = {{0, 0, 0}, {1.5f, 2, 3}, {-4, 1, 8}};
    for (Vec3 p : points) {
        Vec3 s = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(s), p, kTolerance);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, kTolerance);
    }
    Ray ray = cam->ScreenPointToRay({100, 1700, 0});
    // Any point along the ray must project back to the pixel it was cast through; 12 is just one
    // distance to try.
    Vec3 onRay = ray.GetPoint(12);
    Vec3 s = cam->WorldToScreenPoint(onRay);
    EXPECT_NEAR(s.x, 100, 0.05f);
    EXPECT_NEAR(s.y, 1700, 0.05f);
}

// The projection handed to GL must put points where the camera's own conversion does.
TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenConversion) {
    Camera* cam = Make({1, 2, -9}, {5, 10, 0});
    Vec3 p{0.7f, -1.2f, 4};
    // Read from right to left: world to camera space, then camera to clip space.
    math::Mat4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix();
    Vec3 ndc = clip.MultiplyPoint(p);
    Vec3 viewport = cam->WorldToViewportPoint(p);
    // Clip coordinates run from -1 to 1 and viewport ones from 0 to 1, so -1 maps to 0, 0 to 0.5
    // and 1 to 1.
    EXPECT_NEAR((ndc.x + 1) * 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f, viewport.y, 1e-4f);
    // Depth runs from -1 at the near plane to 1 at the far plane.
    EXPECT_NEAR(clip::Perspective(60, 1, 0.3f, 1000).MultiplyPoint({0, 0, 0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(clip::Perspective(60, 1, 0.3f, 1000).MultiplyPoint({0, 0, 1000}).z, 1, 1e-4f);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
    Camera* cam = Make({});
    EXPECT_NEAR(cam->aspect(), 1080.f / 1920.f, 1e-6f);
    cam->SetAspect(2);
    EXPECT_EQ(cam->aspect(), 2);
    cam->ResetAspect();
    Screen::SetSize(800, 400);
    EXPECT_EQ(cam->aspect(), 2);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* side = Make({});
    // The second camera is left as made and is still found, so a new camera counts as main unless
    // told otherwise.
    side->isMain = false;
    Camera* main = Make({});
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main->SetEnabled(true);
    // Destroyed at once, so Main must forget the camera without a frame in between.
    Object::DestroyImmediate(main->gameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
