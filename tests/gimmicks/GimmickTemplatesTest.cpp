/*
 * Loads gimmick templates, both the shipped files and small JSON texts, and checks that the
 * references inside them resolve and that the resulting gimmicks play. Placing a template builds
 * the objects and logs an error for a name it can't resolve; starting a gimmick then logs a
 * warning for a part it lacks. The tests read both from the shared log, so they count messages by
 * level and text. One test plays a whole level through simulated pointer input, from loading the
 * cannon to the ball's return.
 */
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "content/OutOfReachRestraint.h"
#include "game/Level.h"
#include "gimmicks/AcceleratorField.h"
#include "gimmicks/GimmickFixture.h"
#include "gimmicks/NormalBumper.h"
#include "gimmicks/PlacedTemplates.h"
#include "gimmicks/Trampoline.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace engine;
using gimmick_test::AllDrawn;
using gimmick_test::Place;

namespace {

class GimmickTemplates : public gimmick_test::GimmickTest {
protected:
    // The path is a label for a template parsed from memory; it is what the log shows when a
    // reference inside fails, so tests can search for it.
    GameObject* PlaceJson(const char* json, const std::string& path, Vec3 at) {
        auto tpl = ObjectTemplate::FromJson(Json::parse(json), path);
        return Instantiate(*tpl, at, Quat::Identity());
    }
};

}  // namespace

// Placement and start are checked apart: errors are counted once all four are placed, warnings
// only after the gimmicks have started, since that is when a missing part is noticed.
TEST_F(GimmickTemplates, EveryShippedTemplateLoadsCleanAndIsWiredUp) {
    GameObject* bumper = Place("templates/NormalBumper.json", {0, 0, 0});
    GameObject* trampoline = Place("templates/Trampoline.json", {4, 0, 0});
    GameObject* field = Place("templates/AcceleratorField.json", {8, 0, 0});
    GameObject* cannon = Place("templates/PipeCannon.json", {0, 8, 0});
    ASSERT_TRUE(bumper && trampoline && field && cannon);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    for (GameObject* o : {bumper, trampoline, field, cannon}) {
        SCOPED_TRACE(o->name());
        EXPECT_TRUE(AllDrawn(*o)) << "every part has a mesh and a material";
        EXPECT_NE(o->GetComponent<Collider2D>(), nullptr);
    }
    bumper->GetComponent<NormalBumper>()->ManualStart();
    trampoline->GetComponent<Trampoline>()->ManualStart();
    field->GetComponent<AcceleratorField>()->ManualStart();
    Frames(1);  // the cannon starts itself
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"NormalBumper\""), 0) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Trampoline\""), 0) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"AcceleratorField\""), 0) << log_.Dump();
    // Only the warning about a missing cannonObj is ruled out here; another warning from the
    // cannon would not fail the test.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "PipeCannon \"PipeCannon\": no cannonObj"), 0);

    auto* f = field->GetComponent<AcceleratorField>();
    EXPECT_EQ(f->fieldRenderers.size(), 4u);
    // Compares material pointers, so the renderers must share the very material the field holds,
    // not an equal copy.
    for (const auto& r : f->fieldRenderers) EXPECT_EQ(r->sharedMaterial(), f->defaultMaterial);
    EXPECT_GT(f->triggeredMaterial->emissionColor().r, f->defaultMaterial->emissionColor().r)
        << "it glows when a ball passes";
    EXPECT_TRUE(field->GetComponent<Collider2D>()->isTrigger());
    // The reference must point at the child of this placed instance, so the pointers themselves
    // are compared.
    EXPECT_EQ(trampoline->GetComponent<Trampoline>()->trampolinePad.get(),
              trampoline->transform()->Find("Pad"));
    auto* c = cannon->GetComponent<PipeCannon>();
    EXPECT_EQ(c->cannonObj.get(), cannon->transform()->Find("Pipe")->gameObject());
    EXPECT_NE(c->shootingTarget.get(), nullptr);
    EXPECT_NE(c->audioSource.get(), nullptr);
    EXPECT_TRUE(cannon->GetComponent<Collider2D>()->isTrigger());
    // At rest the pipe already points the way an aim straight down would turn it.
    Vec3 muzzle = c->cannonObj->transform()->TransformDirection({0, 0, -1});
    // A rotated unit direction with y at -1 has almost nothing left for x and z, so this one value
    // proves that it points straight down.
    EXPECT_NEAR(muzzle.y, -1, 1e-4f);
}

// The ball drops from y = 8 into the cannon at y = 5, is fired down at the bumper at y = 0, and is
// kicked back up into the cannon.
TEST_F(GimmickTemplates, InALevelABallLoadedIntoTheCannonIsFiredOntoABumperAndComesBack) {
    // The screen size and the camera decide which pixel a world point falls on, and the press
    // below is aimed through that mapping. With the camera at z = -20, the plane of play lies 20
    // away, midway between the clip planes at 0.5 and 39.5.
    Screen::SetSize(720, 1280);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -20});
    auto* camera = eye->AddComponent<Camera>();
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 39.5f;
    const char* level = R"({"name": "Playfield", "components": [{"type": "Level"}], "children": [
        {"name": "Gimmicks", "components": [{"type": "GimmickManager"}], "children": [
            {"template": "templates/NormalBumper.json", "position": [0, 0, 0]}]},
        {"name": "Balls", "components": [{"type": "BallManager"}], "children": [
            {"name": "Ball", "position": [0, 8, 0], "components": [{"type": "Rigidbody2D"},
                {"type": "CircleCollider2D", "radius": 0.25}, {"type": "Ball_Normal"}]}]},
        {"template": "templates/PipeCannon.json", "position": [0, 5, 0]}]})";
    GameObject* playfield = PlaceJson(level, "levels/playfield.json", {0, 0, 0});
    // A restraint no ball reaches keeps the level in play: the cannon takes presses only then.
    content_test::AddRestraintOutOfReach(*playfield->transform()->Find("Gimmicks")->gameObject());
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    auto* ball = playfield->GetComponentInChildren<BallBase>();
    auto* bumper = playfield->GetComponentInChildren<NormalBumper>();
    auto* cannon = playfield->GetComponentInChildren<PipeCannon>();

    // A queued ball is held at the cannon's own position, which is why the distance to (0, 5, 0)
    // is checked so tightly.
    ASSERT_TRUE(StepUntil([&] { return ball->IsQueued; }));
    EXPECT_NEAR(Vec3::Distance(ball->transform()->position(), {0, 5, 0}), 0, 1e-5f);

    // The aim point lies straight under the cannon and beyond the bumper, so the line of fire runs
    // through the bumper.
    Vec2 below = camera->WorldToScreenPoint({0, -3, 0}).xy();
    auto& input = engine_->System<InputSystem>();
    // A step runs between press and release so that the cannon gets to see the pointer held: the
    // aiming line shows only meanwhile, and the release fires the ball.
    input.PointerDown(below);
    Steps(1);
    EXPECT_TRUE(cannon->lineRenderer->enabled());
    input.PointerUp(below);
    Steps(1);
    EXPECT_FALSE(cannon->lineRenderer->enabled());
    EXPECT_FALSE(ball->IsQueued);
    EXPECT_EQ(sounds_.size(), 1u) << "the shot";

    ASSERT_TRUE(StepUntil([&] { return bumper->IsPulsing(); }, 100));
    // The pulse starts with the contact; two more steps let the kick show in the ball's velocity
    // before it is read.
    Steps(2);
    EXPECT_GT(ball->RB2D()->velocity().y, 5) << "kicked back up";
    // At 0.02 s a step, 150 steps allow 3 s for the way back up, far longer than the 0.6 s pulse,
    // so the bumper must be at rest by the time the ball is caught.
    ASSERT_TRUE(StepUntil([&] { return ball->IsQueued; }, 150)) << "and caught by the cannon again";
    EXPECT_EQ(cannon->MagazineQueue().size(), 1u);
    EXPECT_FALSE(bumper->IsPulsing()) << "the pulse ran out meanwhile";
}

// Two templates name children that don't exist. Each gap must be reported once at placement and
// once at start, and must not stop the gimmick from acting on balls.
TEST_F(GimmickTemplates, AReferencedChildMissingFromATemplateIsReportedAndTheGimmickStillPlays) {
    const char* trampolineJson = R"({"name": "Springy", "components": [
        {"type": "BoxCollider2D", "size": [2, 0.3]},
        {"type": "Trampoline", "trampolinePad": "Pad"}]})";
    auto* trampoline =
        PlaceJson(trampolineJson, "templates/springy.json", {0, 0, 0})->GetComponent<Trampoline>();
    EXPECT_EQ(log_.Count(LogLevel::Error, "templates/springy.json"), 1) << log_.Dump();
    trampoline->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Trampoline \"Springy\": no trampolinePad"), 1);

    // "Glow" exists and "Gone" does not, which gives the "1 of 2" in the warning: the unresolved
    // entry still counts towards the total.
    const char* fieldJson = R"({"name": "Boost", "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [1.6, 1.6]},
        {"type": "AcceleratorField", "forceMultiplier": 5, "fieldRenderers": ["Glow", "Gone"],
         "defaultMaterial": "materials/accelerator_rest.json",
         "triggeredMaterial": "materials/accelerator_triggered.json"}],
        "children": [{"name": "Glow", "components": [{"type": "MeshRenderer"}]}]})";
    auto* field =
        PlaceJson(fieldJson, "templates/boost.json", {5, 0, 0})->GetComponent<AcceleratorField>();
    EXPECT_EQ(log_.Count(LogLevel::Error, "\"Gone\" names no object"), 1) << log_.Dump();
    field->ManualStart();
    EXPECT_EQ(
        log_.Count(LogLevel::Warning, "AcceleratorField \"Boost\": 1 of 2 fieldRenderers missing"),
        1)
        << log_.Dump();

    // One ball is dropped over each gimmick, at x = 0 and x = 5, far enough apart that neither
    // meets the other's. Sixty steps are 1.2 s of falling and bouncing.
    gimmick_test::CountingBall* bouncer = AddBall({0, 1.5f, 0});
    gimmick_test::CountingBall* launched = AddBall({5, 2, 0});
    Steps(60);
    EXPECT_FALSE(bouncer->pushes.empty()) << "the trampoline still kicks";
    ASSERT_FALSE(launched->pushes.empty()) << "the field still launches";
    // The 5 is the template's forceMultiplier, so the fields beside the broken reference were
    // still applied.
    EXPECT_NEAR(launched->pushes[0].y, 5, 1e-4f);
    EXPECT_EQ(field->fieldRenderers[0]->sharedMaterial(), field->triggeredMaterial);
}
