/*
 * Checks which contact callbacks 3D objects receive, in which step, and with what details. Tests
 * attach logs or small counting components, bring shapes together by gravity, by placing them or
 * by moving transforms, and compare the counts of enter, stay and exit. In the plain case a pair
 * gives one enter, then one stay for each further step in touch, then one exit. Builds with
 * assertions also check that changing or stepping the world from inside a step ends the process
 * with a clear message.
 */
#include <functional>
#include <string>

#include "Physics3DFixture.h"
#include "platform/physics3d/FixedJoint.h"

using namespace physics3d_test;
using engine::Rigidbody;

namespace {

class Contacts3DTest : public Physics3DTest {
protected:
    // Steps until the log holds at least one such entry, and gives up after `limit` steps. Entries
    // from earlier in the test count too, so this can't wait for a second event of the same kind.
    bool StepUntil(const ContactLog* log, const std::string& what, int limit = 200) {
        for (int i = 0; i < limit && log->Count(what) == 0; ++i) Steps(1);
        return log->Count(what) > 0;
    }
};

}  // namespace

TEST_F(Contacts3DTest, ACrateOnTheFloorEntersStaysAndExits) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* crate = Crate("crate", {0, 1, 0});
    auto* crateLog = crate->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil(crateLog, "enter"));
    EXPECT_EQ(floorLog->Count("enter"), 1);
    EXPECT_EQ(crateLog->entries[0].other, "floor");
    ASSERT_FALSE(crateLog->entries[0].points.empty());
    EXPECT_NEAR(crateLog->entries[0].points[0].point.y, 0, 0.05f);
    EXPECT_NEAR(crateLog->entries[0].points[0].normal.y, 1, 1e-3f)
        << "from the floor towards the crate";
    // The two sides are told of the same contact with opposite normals, each pointing towards the
    // receiver.
    EXPECT_NEAR(floorLog->entries[0].points[0].normal.y, -1, 1e-3f);

    Steps(10);
    // The waiting stopped at the step of the enter, which gives no stay, so ten more steps make
    // exactly ten.
    EXPECT_EQ(crateLog->Count("stay"), 10);
    EXPECT_EQ(floorLog->Count("stay"), 10);
    crate->transform()->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(crateLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);
}

namespace {

// Components that each override one contact hook and leave the rest as they are.
struct HearsEnter : engine::Component {
    int calls = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++calls; }
};
struct HearsStay : engine::Component {
    int calls = 0;
    void OnCollisionStay(const engine::Collision&) override { ++calls; }
};
struct HearsExit : engine::Component {
    int calls = 0;
    void OnCollisionExit(const engine::Collision&) override { ++calls; }
};

}  // namespace

// Hooks a component leaves alone are skipped after their first call; the ones it overrides still
// get every callback, and so do the other components of the object.
TEST_F(Contacts3DTest, EachHookReachesEveryComponentThatOverridesIt) {
    Floor();
    GameObject* crate = Crate("crate", {0, 1, 0});
    auto* crateLog = crate->AddComponent<ContactLog>();
    // Pointers to the counters, not their values, so the comparison at the end sees what was
    // counted during the steps.
    const std::pair<const char*, const int*> hooks[] = {
        {"enter", &crate->AddComponent<HearsEnter>()->calls},
        {"stay", &crate->AddComponent<HearsStay>()->calls},
        {"exit", &crate->AddComponent<HearsExit>()->calls},
    };
    // Two rounds are needed: the first exit comes at the end of round one, and a hook wrongly
    // skipped after its first call would miss the second.
    for (int round = 0; round < 2; ++round) {
        crate->transform()->SetPosition({0, 1, 0});
        // Waits for one more enter than there were rounds before: the first in round 0, the second
        // in round 1.
        for (int i = 0; i < 200 && crateLog->Count("enter") == round; ++i) Steps(1);
        Steps(10);
        crate->transform()->SetPosition({0, 5, 0});
        Steps(1);
    }
    ASSERT_EQ(crateLog->Count("exit"), 2);
    // The log on the same crate is the measure, so the test doesn't depend on how many steps a
    // fall takes.
    for (const auto& [kind, calls] : hooks) EXPECT_EQ(*calls, crateLog->Count(kind)) << kind;
}

TEST_F(Contacts3DTest, SceneryFeelsAKinematicBallRestingOnIt) {
    GameObject* stage = Floor("stage");
    auto* stageLog = stage->AddComponent<ContactLog>();
    GameObject* proxy = Object("ballProxy", {0, 0.25f, 0});
    // The radius equals the height of the centre, so the ball just touches the stage from the
    // first step on.
    proxy->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    proxy->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* proxyLog = proxy->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(stageLog->Count("enter"), 1);
    // Of the 60 steps the first gives the enter and the others a stay, even though no dynamic body
    // takes part.
    EXPECT_EQ(stageLog->Count("stay"), 59) << "every step, though neither moves";
    EXPECT_EQ(proxyLog->Count("stay"), 59);
    EXPECT_EQ(stageLog->entries[0].other, "ballProxy");
    proxy->transform()->SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_EQ(stageLog->Count("exit"), 1);
    EXPECT_EQ(proxy->transform()->position().y, 3) << "a kinematic body stays where it is put";
}

TEST_F(Contacts3DTest, CallbacksReachTheColliderObjectAndItsBodyObject) {
    GameObject* floor = Floor();
    GameObject* body = Object("body", {0, 1, 0});
    body->AddComponent<Rigidbody>();
    auto* bodyLog = body->AddComponent<ContactLog>();
    GameObject* foot = Object("foot", {0, 0.8f, 0}, body);
    // The foot has a collider but no body, so it collides on behalf of its parent's body and both
    // objects are to be told.
    foot->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.2f, 0.5f});
    auto* footLog = foot->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil(footLog, "enter"));
    // One touch must reach the body's object once, not a second time by way of its child.
    ASSERT_EQ(bodyLog->Count("enter"), 1);
    EXPECT_EQ(bodyLog->entries[0].other, "floor");
    EXPECT_EQ(bodyLog->entries[0].otherTransform, floor->transform());
    EXPECT_EQ(bodyLog->entries[0].ownCollider, foot->GetComponent<engine::Collider>())
        << "the body's object hears of the collider that touched";
    EXPECT_EQ(footLog->entries[0].ownCollider, bodyLog->entries[0].ownCollider);
}

TEST_F(Contacts3DTest, ContactsEndWithExitsWhenAColliderIsDisabledOrDestroyed) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* crate = Crate("crate", {0, 0.5f, 0});
    auto* crateLog = crate->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil(crateLog, "enter"));
    floor->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    // Much shorter than a fixed step, so whatever arrives here comes from the frame itself and not
    // from the simulation.
    Frames(1, 0.001f);
    EXPECT_EQ(crateLog->Count("exit"), 0) << "a disabled collider's exits come with the next step";
    Steps(1);
    EXPECT_EQ(crateLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);

    floor->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    crate->transform()->SetPosition({0, 0.5f, 0});
    // No stay has been logged so far, because the floor was disabled straight after the first
    // enter. Waiting for one therefore takes the pair through its second enter.
    ASSERT_TRUE(StepUntil(crateLog, "stay"));
    EXPECT_EQ(floorLog->Count("enter"), 2);
    engine::Object::Destroy(crate);
    Frames(1, 0.001f);
    // The crate's own log goes away with the crate, so the floor's is the one to read.
    EXPECT_EQ(floorLog->Count("exit"), 2) << "a destroyed collider's exits come at once";
}

TEST_F(Contacts3DTest, JointedBodiesDoNotCollideUnlessAsked) {
    World().SetGravity({0, 0, 0});
    GameObject* a = Crate("a", {0, 0, 0});
    GameObject* b = Crate("b", {0.5f, 0, 0});  // overlapping
    auto* log = a->AddComponent<ContactLog>();
    auto* joint = b->AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(a->GetComponent<Rigidbody>());
    // The crates overlap from the start and would report a contact in the first step if the joint
    // didn't keep them apart.
    Steps(5);
    EXPECT_TRUE(log->entries.empty());
    // Switched while both crates are simulated and already overlapping; the contact has to appear
    // without either being moved.
    joint->SetEnableCollision(true);
    Steps(2);
    EXPECT_GT(log->Count("enter"), 0);
}

TEST_F(Contacts3DTest, FixedSceneryFollowsScriptMovesAndScale) {
    GameObject* stage = Floor("stage");
    auto* stageLog = stage->AddComponent<ContactLog>();
    // The ball's underside is at 1.35, clear of the floor until its top is raised to 1.5.
    GameObject* proxy = Object("ballProxy", {0, 1.6f, 0});
    proxy->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    proxy->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(2);
    EXPECT_TRUE(stageLog->entries.empty());
    stage->transform()->SetPosition({0, 1, 0});  // its top rises to 1.5
    Steps(1);
    EXPECT_EQ(stageLog->Count("enter"), 1);
    stage->transform()->SetPosition({0, -0.5f, 0});
    Steps(1);
    EXPECT_EQ(stageLog->Count("exit"), 1);
    // The place stays the same here, so the new size alone has to bring the contact back.
    stage->transform()->SetLocalScale({1, 4, 1});  // 4 tall about y = -0.5: its top at 1.5 again
    Steps(1);
    EXPECT_EQ(stageLog->Count("enter"), 2);
}

TEST_F(Contacts3DTest, ABodyMeetsOnlyTheKindsOfBodyItCollidesWith) {
    World().SetGravity({0, 0, 0});
    GameObject* stage = Floor("stage");
    GameObject* probe = Object("probe", {0, 0.25f, 0});
    probe->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* probeBody = probe->AddComponent<Rigidbody>();
    probeBody->SetIsKinematic(true);
    // The filter counts on one side: the probe names what it meets, and the crate and the other
    // probe keep their defaults yet still pass through it.
    probeBody->SetCollidesWith(engine::BodyKinds::Fixed);
    auto* probeLog = probe->AddComponent<ContactLog>();
    // Gravity is off, so the crate hangs where it is put, and an entry in its log or a change of
    // place would have to come from the probe.
    GameObject* crate = Crate("crate", {0.3f, 0.4f, 0}, Vec3::One() * 0.5f);  // overlapping
    auto* crateLog = crate->AddComponent<ContactLog>();
    GameObject* other = Object("otherProbe", {-0.3f, 0.25f, 0});
    other->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    other->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(5);
    EXPECT_EQ(probeLog->Count("enter"), 1);
    EXPECT_EQ(probeLog->entries[0].other, "stage");
    // One enter and four stays with the stage fill the five steps; one more entry would mean that
    // something else was met.
    EXPECT_EQ(probeLog->entries.size(), 5u) << "the crate and the other kinematic body pass";
    EXPECT_EQ(crate->transform()->position(), (Vec3{0.3f, 0.4f, 0})) << "not pushed";
    EXPECT_TRUE(crateLog->entries.empty());
    // The stage has a collider and no body, which is what makes it fixed in the eyes of the
    // filter.
    EXPECT_EQ(stage->GetComponent<engine::BoxCollider>()->attachedRigidbody(), nullptr);

    // Widened while simulated: the dynamic crate is met and pushed from the next step.
    probeBody->SetCollidesWith(engine::BodyKinds::Fixed | engine::BodyKinds::Dynamic);
    Steps(2);
    EXPECT_GT(crateLog->Count("enter"), 0);
    EXPECT_GT(crate->transform()->position().x, 0.3f);
    for (const ContactLog::Entry& e : probeLog->entries) EXPECT_NE(e.other, "otherProbe");
    // The change of filter must not end the touch with the stage and begin it anew, or handlers
    // would see an exit that never took place.
    EXPECT_EQ(probeLog->Count("exit"), 0) << "being put back keeps the scenery contact";
}

#ifndef NDEBUG
namespace {

using Contacts3DDeathTest = Contacts3DTest;

// Fixed scenery whose shape, asked for again while the world reads transforms, runs `during`.
class MeddlingCollider : public engine::Collider {
public:
    std::function<void()> during;

protected:
    engine::ColliderShape Shape() const override {
        // Empty while the collider is set up and during the first step, so the shape can be read
        // without side effects until a test arms it.
        if (during) during();
        engine::ColliderShape s;
        s.kind = engine::ColliderShape::Kind::Box;
        s.size = Vec3::One();
        return s;
    }
};

// A contact handler that steps the world again.
class StepsAgain : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision&) override {
        // Reaches the world while it is still handing out the callbacks of the step in progress.
        engine::Physics3DWorld::Current()->FixedStep(kStep);
    }
};

}  // namespace

TEST_F(Contacts3DDeathTest, BodiesCollidersAndJointsComingOrGoingDuringAStepAreCaught) {
    struct Case {
        // The first half of the expected message; the rest is the same for each case and is added
        // at the check.
        const char* message;
        std::function<void(GameObject* crate)> meddle;
    };
    const Case cases[] = {
        {"a collider is made",
         [](GameObject* crate) { crate->AddComponent<engine::BoxCollider>(); }},
        {"a collider is removed",
         [](GameObject* crate) { crate->GetComponent<engine::BoxCollider>()->SetEnabled(false); }},
        {"a rigid body is made",
         [](GameObject*) {
             Object("late", {5, 0, 0})->AddComponent<Rigidbody>();
         }},
        {"a rigid body is removed",
         [](GameObject* crate) { crate->GetComponent<Rigidbody>()->SetEnabled(false); }},
        {"a joint is made", [](GameObject* crate) { crate->AddComponent<engine::FixedJoint>(); }},
        {"a joint is removed",
         [](GameObject* crate) { crate->GetComponent<engine::FixedJoint>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GameObject* crate = Crate("crate", {0, 5, 0});
        // The last case also needs this joint, as the one that it disables in the middle of the
        // step.
        crate->AddComponent<engine::FixedJoint>();  // held where it is
        GameObject* scenery = Object("scenery", {0, -0.5f, 0});
        auto* meddling = scenery->AddComponent<MeddlingCollider>();
        // An undisturbed step first, so that the setup is taken in before the meddling starts.
        Steps(1);
        // Holds references to this round's crate and case, so it has to be cleared before they go
        // out of scope.
        meddling->during = [&] { c.meddle(crate); };
        // The new scale is what makes the world ask for the shape again in the next step; without
        // it `during` wouldn't run and nothing would be caught.
        scenery->transform()->SetLocalScale({2, 1, 2});
        // The step runs in a child process that is expected to die. The world in this process is
        // not stepped, so the loop can clean up and go on to the next case.
        EXPECT_DEATH(Steps(1), std::string(c.message) + " during a physics step");
        meddling->during = nullptr;
        engine::Object::DestroyImmediate(scenery);
        engine::Object::DestroyImmediate(crate);
    }
}

TEST_F(Contacts3DDeathTest, AHandlerSteppingTheWorldAgainIsCaught) {
    Floor()->AddComponent<StepsAgain>();
    Crate("crate", {0, 0.5f, 0});
    // Several steps are allowed, because the second step is started by the handler and so has to
    // wait for the crate's first contact with the floor.
    EXPECT_DEATH(Steps(5), "stepped from inside its own step or contact callback");
}
#endif
