/*
 * Builds the game's camera rig from a small template and runs the manager on it through level
 * starts, shakes, focuses and changes of screen shape. The manager moves two transforms: the rig
 * follows the fitted goals, while the camera below it takes the short-lived offsets of a shake or
 * a focus. The tests read them separately to see which one moved. Initialize has to come before
 * StartLevel, and the rig must be placed before both, since its starting pose is what they work
 * from.
 */
#include <nlohmann/json.hpp>

#include <cmath>

#include "camera/CameraManager.h"
#include "math/Angles.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"
#include "support/NearVectors.h"

using namespace engine;
using NewGame::CameraManager;
using testing_support::ExpectNear;

namespace {

// Stands in for the level: the manager only asks whether one is there.
struct LevelStandIn : Component {};

// The game scene's arrangement: the manager's object with the camera as a child at its origin.
class CameraManagerTest : public testing_support::EngineTest {
protected:
    // Loads the rig through a template, so the manager's camera reference is resolved by name as
    // it would be in a scene. Sets rig_ and camera_ to the new objects, so an earlier rig must be
    // destroyed before another is made.
    CameraManager* MakeRig(Vec3 position, Vec3 euler, bool withCamera = true) {
        auto json = nlohmann::json::parse(R"({"name": "CameraRig",
            "components": [{"type": "CameraManager", "mainCamera": "Camera",
                            "stiffness": 5}],
            "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]})");
        // Without this key the reference stays unset, although the camera child still exists.
        if (!withCamera) json["components"][0].erase("mainCamera");
        tpl_ = ObjectTemplate::FromJson(json, "test/camera_rig.json");
        GameObject* rig = Instantiate(*tpl_);
        rig->transform()->SetPosition(position);
        rig->transform()->SetEulerAngles(euler);
        rig_ = rig->transform();
        camera_ = rig->transform()->Find("Camera");
        return rig->GetComponent<CameraManager>();
    }
    LevelStandIn* MakeLevel() { return GameObject::Create("Level")->AddComponent<LevelStandIn>(); }
    // How far the right axis tilts out of the horizontal plane: the roll.
    float Roll() const { return rig_->right().y; }

    std::shared_ptr<ObjectTemplate> tpl_;
    Transform* rig_ = nullptr;
    Transform* camera_ = nullptr;
};

}  // namespace

TEST_F(CameraManagerTest, ALoadSnapsInPlaceWithoutRollAndTheNextFrameTakesTheRollBack) {
    const Vec3 position{1, 2, -10};
    CameraManager* manager = MakeRig(position, {10, 20, 15});  // pitched, turned and rolled
    const Vec3 forward = rig_->forward(), rolledUp = rig_->up();
    // Makes sure that there is a roll to remove, since the check after the load would pass without
    // one.
    ASSERT_GT(std::abs(Roll()), 0.1f);
    manager->Initialize();
    // The snap happens inside this call, before any frame. The roll is therefore gone here and
    // returns only with the frame below.
    manager->StartLevel(MakeLevel());
    ExpectNear(rig_->position(), position);
    ExpectNear(rig_->forward(), forward);
    EXPECT_NEAR(Roll(), 0, 1e-5f) << "aimed with the world up";
    ExpectNear(camera_->localPosition(), {0, 0, 0});

    Frames(1);
    ExpectNear(rig_->position(), position);
    ExpectNear(rig_->forward(), forward);
    // The up vector the camera had at Initialize.
    ExpectNear(rig_->up(), rolledUp);
}

TEST_F(CameraManagerTest, AShakeEndsAtTheOriginAndASecondOneEndsTheFirstAtOnce) {
    CameraManager* manager = MakeRig({0, 0, -10}, {0, 0, 0});
    manager->Initialize();
    manager->StartLevel(MakeLevel());
    const Vec3 before = rig_->position();
    manager->Shake();
    float moved = 0;
    for (int i = 0; i < 6; ++i) {  // 0.1 s of the 0.15 s shake
        Frames(1);
        // Keeps the largest offset seen, because a single frame of the shake may pass close to the
        // origin.
        moved = std::max(moved, camera_->localPosition().Length());
    }
    EXPECT_GT(moved, 0.01f) << "the camera shook";
    manager->Shake();
    EXPECT_EQ(camera_->localPosition(), (Vec3{0, 0, 0})) << "the first shake ended at once";
    // Twelve frames, 0.2 s, after the first shake began, it would be over, while the second is
    // only 0.1 s into its 0.15 s. An offset here can only come from the second.
    Frames(6);  // past the first shake's end: the second runs its full length
    EXPECT_NE(camera_->localPosition(), (Vec3{0, 0, 0}));
    Frames(6);
    EXPECT_EQ(camera_->localPosition(), (Vec3{0, 0, 0}));
    // The manager followed the shaken camera a little and keeps that small displacement.
    float displaced = Vec3::Distance(rig_->position(), before);
    EXPECT_GT(displaced, 0);
    EXPECT_LT(displaced, 0.2f);
}

TEST_F(CameraManagerTest, WithoutALevelOrWithADestroyedOneTheCameraEasesToItsLastGoals) {
    struct Case {
        const char* what;
        bool startLevel, destroyLevel;
    };
    const Case cases[] = {
        {"a level that plays", true, false},
        {"no level yet", false, false},
        {"a destroyed level", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraManager* manager = MakeRig({0, 0, -10}, {0, 0, 0});
        manager->Initialize();
        // The level is made in each case but handed to the manager only where the case says so.
        // The second case thus has a level in the scene that the manager does not know about.
        LevelStandIn* level = MakeLevel();
        if (c.startLevel) manager->StartLevel(level);
        if (c.destroyLevel) Object::Destroy(level->gameObject());
        Frames(1);
        const Vec3 start = rig_->position();
        const Vec3 goal = start + Vec3{0, 0, 4};
        // Both goals are written by hand, four units ahead and with the same view direction. Only
        // a running fit would overwrite them, so what is left after the next frame shows whether
        // the fit ran.
        manager->Controller()->PositionGoal = goal;
        manager->Controller()->TargetGoal = goal + Vec3::Forward();
        Frames(1);
        if (c.startLevel && !c.destroyLevel) {
            // The fit re-anchors the goal at the camera every frame: it stays where it is.
            ExpectNear(rig_->position(), start, 0.1f);
            ExpectNear(manager->Controller()->PositionGoal, rig_->position(), 0.1f);
        } else {
            ExpectNear(manager->Controller()->PositionGoal, goal);
            EXPECT_GT(rig_->position().z, start.z + 0.1f) << "eased towards the goal";
        }
        // Each case builds its own rig and level. Both are removed, and a frame is run, before the
        // next case starts; a level destroyed above is not destroyed twice.
        Object::Destroy(rig_->gameObject());
        if (!c.destroyLevel) Object::Destroy(level->gameObject());
        Frames(1);
    }
}

TEST_F(CameraManagerTest, WithoutACameraItWarnsOnceAndStaysStill) {
    CameraManager* manager = MakeRig({0, 0, -10}, {0, 0, 0}, /*withCamera=*/false);
    manager->Initialize();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "no main camera"), 1) << log_.Dump();
    // With no controller, these calls and the frames after them must do nothing and must not fail.
    manager->StartLevel(MakeLevel());
    manager->Shake();
    Frames(5);
    EXPECT_EQ(manager->Controller(), nullptr);
    EXPECT_EQ(rig_->position(), (Vec3{0, 0, -10}));
}

TEST_F(CameraManagerTest, AFocusSlidesOnlyTheCameraTowardsItsPointAndItsEndPutsItBackExactly) {
    CameraManager* manager = MakeRig({0, 0, -20}, {0, 0, 0});
    manager->focusCentring = 0.5f;
    manager->focusApproach = 0.25f;
    manager->Initialize();
    manager->StartLevel(MakeLevel());
    // Lets the fit settle first, so that the exact comparisons with this pose see only what the
    // focus does.
    Frames(2);
    const Vec3 rigAt = rig_->position();
    const Quat rigTurn = rig_->rotation();
    // The full close view goes half-way sideways and a quarter of the way in: (4 * 0.5, -2 * 0.5,
    // 20 * 0.25) = (2, -1, 5). A weight of 0.5 gives half of that, and a weight of 3 counts as 1.
    const Vec3 point{4, -2, 0};  // 20 ahead of the rig, off to the right and down

    struct Case {
        float weight;
        Vec3 cameraLocal;
    };
    const Case cases[] = {
        {0.5f, {1, -0.5f, 2.5f}},  // half of the close view
        {1, {2, -1, 5}},           // half-way to centred, a quarter of the way in
        {3, {2, -1, 5}},           // no further than the close view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        manager->FocusOn(point, c.weight);
        EXPECT_TRUE(manager->IsFocused());
        ExpectNear(camera_->localPosition(), c.cameraLocal);
        Frames(10);  // the fit waits: the rig does not follow the camera
        EXPECT_EQ(rig_->position(), rigAt);
        EXPECT_EQ(rig_->rotation(), rigTurn);
        ExpectNear(camera_->localPosition(), c.cameraLocal);
    }
    manager->Shake();
    Frames(2);
    ExpectNear(camera_->localPosition(), {2, -1, 5});  // no shake while focused

    // A weight of zero ends the focus at once. The camera must be exactly at its origin again,
    // because any offset left over would be picked up by the fit when it resumes.
    manager->FocusOn(point, 0);
    EXPECT_FALSE(manager->IsFocused());
    EXPECT_EQ(camera_->localPosition(), (Vec3{0, 0, 0}));
    Frames(10);
    EXPECT_EQ(rig_->position(), rigAt);
    EXPECT_EQ(rig_->rotation(), rigTurn);
}

TEST_F(CameraManagerTest, StartingALevelEndsAFocus) {
    CameraManager* manager = MakeRig({0, 0, -20}, {0, 0, 0});
    manager->Initialize();
    manager->StartLevel(MakeLevel());
    Frames(1);
    const Vec3 rigAt = rig_->position();
    manager->FocusOn({3, 3, 0}, 1);
    ASSERT_NE(camera_->localPosition(), (Vec3{0, 0, 0}));
    // The focus ends within the call, and the new level starts from the rig's pose, not from where
    // the camera had slid to.
    manager->StartLevel(MakeLevel());
    EXPECT_FALSE(manager->IsFocused());
    EXPECT_EQ(camera_->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(rig_->position(), rigAt);
}

// The share of the playfield's width the view spans, as the tangent of half its horizontal angle.
static float HalfWidthTangent(const Camera& camera) {
    // The field of view is vertical, so the aspect turns the tangent of its half into the
    // horizontal one.
    return std::tan(camera.fieldOfView * 0.5f * math::kDegToRad) * camera.aspect();
}

TEST_F(CameraManagerTest, ScreensNarrowerThanTheFullWidthShapeWidenTheViewToKeepTheWidth) {
    struct Case {
        int w, h;
        bool widens;
    };
    for (Case c : {Case{720, 1280, false}, Case{1280, 720, false}, Case{360, 780, true},
                   Case{360, 1280, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Set before the level starts, so the view begins at its final width and the two frames
        // below need no easing.
        Screen::SetSize(c.w, c.h);
        CameraManager* manager = MakeRig({0, 0, -10}, {0, 0, 0});
        Camera* camera = camera_->GetComponent<Camera>();
        const float authored = camera->fieldOfView;
        // The width that the authored view has at 9:16, an aspect of 0.5625. At 360x1280 the
        // aspect is 0.28125, half as much, so the tangent of the half angle has to double. Wider
        // shapes keep the authored angle.
        const float fullWidth = std::tan(authored * 0.5f * math::kDegToRad) * 9 / 16;
        manager->Initialize();
        manager->StartLevel(MakeLevel());
        Frames(2);
        if (c.widens)
            EXPECT_NEAR(HalfWidthTangent(*camera), fullWidth, 1e-4f);
        else
            EXPECT_FLOAT_EQ(camera->fieldOfView, authored);
        Object::Destroy(rig_->gameObject());
        Frames(1);
    }
    // The last case leaves a very narrow screen, so the 9:16 size is put back.
    Screen::SetSize(720, 1280);
}

TEST_F(CameraManagerTest, AWindowMadeNarrowerInPlayEasesToTheWiderViewAndBack) {
    Screen::SetSize(720, 1280);
    CameraManager* manager = MakeRig({0, 0, -10}, {0, 0, 0});
    Camera* camera = camera_->GetComponent<Camera>();
    const float authored = camera->fieldOfView;
    const float fullWidth = HalfWidthTangent(*camera);
    manager->Initialize();
    manager->StartLevel(MakeLevel());
    // The aspect drops from 0.5625 to about 0.419, so the tangent has to grow by a factor of about
    // 1.34 to keep the width.
    Screen::SetSize(360, 860);
    Frames(1);
    EXPECT_LT(HalfWidthTangent(*camera), fullWidth) << "eases, no jump";
    // Three seconds at 60 frames a second, enough for the easing to come within the tolerance.
    Frames(180);
    EXPECT_NEAR(HalfWidthTangent(*camera), fullWidth, 1e-3f);
    Screen::SetSize(720, 1280);
    Frames(180);
    EXPECT_NEAR(camera->fieldOfView, authored, 1e-2f);
}
