/*
 * Checks the camera controller's fitting and easing against positions worked out by hand. The fit
 * calls only set goals for position and target; the rig moves when ManualUpdate takes a step or
 * Converge jumps to the goals. The tests therefore read the goals first and the resulting view
 * afterwards.
 */
#include <vector>

#include "camera/CameraController.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/NearVectors.h"

using namespace engine;
using Brisquel::CameraController;
using testing_support::ExpectNear;

namespace {

// A camera on a rig away from the origin. With a 90 degree field of view and a square screen, the
// view reaches as far to each side as it is deep, so expected distances can be read straight from
// the points.
class CameraFit : public testing_support::EngineTest {
protected:
    CameraFit() {
        GameObject* rig = GameObject::Create("rig");
        rig->transform()->SetPosition({1, 2, -20});
        camera_ = GameObject::Create("camera", rig->transform())->AddComponent<Camera>();
        camera_->fieldOfView = 90;
        camera_->SetAspect(1);
        rig_ = rig->transform();
    }
    Camera* camera_;
    Transform* rig_;
};

}  // namespace

TEST_F(CameraFit, FitByMovePutsTheExtremePointsOnTheScreenEdges) {
    CameraController c(camera_, rig_, false);
    Vec3 p0 = camera_->transform()->position();
    // Local (-5, 0, 10) and (5, 0, 10) in the frame at the camera looking along +z.
    std::vector<Vec3> points = {p0 + Vec3{-5, 0, 10}, p0 + Vec3{5, 0, 10}};
    c.FitByMove(Vec3::Forward(), 0, 0, 0, 0, points);
    // Points 5 to either side need a depth of 5 to touch the edges. They lie 10 ahead, so the
    // camera moves 5 forward.
    ExpectNear(c.PositionGoal, p0 + Vec3{0, 0, 5});
    ExpectNear(c.TargetGoal, c.PositionGoal + Vec3::Forward());

    std::vector<Vec3> one = {p0 + Vec3{0, 0, 10}};
    c.FitByMove(Vec3::Forward(), 0, 0, 0, 0, one);
    // A single point has no spread and needs no distance, so the camera goal lands on the point
    // itself.
    ExpectNear(c.PositionGoal, p0 + Vec3{0, 0, 10});

    std::vector<Vec3> none;
    c.FitByMove(Vec3{0, 0, 2}, 0, 0, 0, 0, none);
    ExpectNear(c.PositionGoal, p0);
    ExpectNear(c.TargetGoal, p0 + Vec3{0, 0, 2});  // the forward argument itself, not normalised

    // After converging, both points sit exactly on the left and right edges.
    c.FitByMove(Vec3::Forward(), 0, 0, 0, 0, points);
    c.Converge();
    EXPECT_NEAR(camera_->WorldToViewportPoint(points[0]).x, 0, 1e-4);
    EXPECT_NEAR(camera_->WorldToViewportPoint(points[1]).x, 1, 1e-4);
}

TEST_F(CameraFit, SphereDistanceDependsOnTheScreenShape) {
    CameraController c(camera_, rig_, false);
    camera_->SetAspect(0.5f);  // portrait: the width decides
    c.FitByMoveSphere(Vec3::Forward(), {0, 0, 0}, 2, 0, 0);
    // At aspect 0.5 the half width is half the depth, so a radius of 2 needs a distance of 4.
    ExpectNear(c.PositionGoal, {0, 0, -2 / 0.5f});
    camera_->SetAspect(2);  // landscape: the height decides
    c.FitByMoveSphere(Vec3::Forward(), {0, 0, 0}, 2, 0.2f, 0);
    // The 0.2 leaves 0.8 of the half height for the sphere, so the distance grows from 2 to 2.5.
    // Position and target both rise by 0.2 of that, which is 0.5.
    float enlarged = 2 / 0.8f;
    ExpectNear(c.PositionGoal, {0, 0.2f * enlarged, -enlarged});
    ExpectNear(c.TargetGoal, {0, 0.2f * enlarged, 0});
}

TEST_F(CameraFit, OneFullStepReachesTheGoalsAndConvergeAlwaysSetsTheFieldOfView) {
    CameraController c(camera_, rig_, false);
    c.PositionGoal = {3, 4, -10};
    c.TargetGoal = {3, 4, 0};
    c.FieldOfViewGoal = 40;
    c.Stiffness = 2;
    // Stiffness 2 times 0.5 seconds makes a step of exactly 1, the whole way to the goals.
    c.ManualUpdate(0.5f);
    ExpectNear(c.position(), {3, 4, -10});
    ExpectNear(c.target(), {3, 4, 0});
    EXPECT_EQ(camera_->fieldOfView, 90) << "the field of view moves only with processFov";
    c.Converge();
    EXPECT_EQ(camera_->fieldOfView, 40);
    ExpectNear(rig_->position(), {3, 4, -10});
    ExpectNear(rig_->forward(), Vec3::Forward());
}
