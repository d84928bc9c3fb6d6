#include <functional>

#include "Physics2DFixture.h"
#include "platform/physics2d/PolygonCollider2D.h"

using namespace physics2d_test;
using engine::BoxCollider2D;
using engine::Collider2D;
using engine::Collision2D;
using engine::Rigidbody2D;

namespace {

class Contacts2DTest : public Physics2DTest {
protected:
    /// Steps until `log` has seen `what`, at most `limit` steps; true when it came.
    bool StepUntil(const ContactLog* log, const std::string& what, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (log->Count(what) > 0) return true;
            Steps(1);
        }
        return log->Count(what) > 0;
    }
    /// A floor whose top is at y = 0.5, and a ball just above it.
    void FloorAndBall() {
        floor = Ground("floor", {0, 0}, {10, 1});
        floorLog = floor->AddComponent<ContactLog>();
        ball = Ball("ball", {0, 1.0f});
        ballLog = ball->AddComponent<ContactLog>();
    }
    GameObject* floor = nullptr;
    GameObject* ball = nullptr;
    ContactLog* floorLog = nullptr;
    ContactLog* ballLog = nullptr;
};

// Runs a test's own handler on every enter.
class OnEnter : public engine::Component {
public:
    std::function<void(const Collision2D&)> handler;
    void OnCollisionEnter2D(const Collision2D& c) override { handler(c); }
};

}  // namespace

TEST_F(Contacts2DTest, EnterOnceThenStayEveryStepThenExit) {
    FloorAndBall();
    ASSERT_TRUE(StepUntil(ballLog, "enter"));
    ASSERT_EQ(floorLog->Kinds(), std::vector<std::string>{"enter"});

    const ContactLog::Entry& hitBall = ballLog->entries[0];
    EXPECT_EQ(hitBall.other, "floor");
    EXPECT_GT(hitBall.relativeVelocity.y, 2) << "the floor rushes up at the falling ball";
    EXPECT_FLOAT_EQ(floorLog->entries[0].relativeVelocity.y, -hitBall.relativeVelocity.y);
    ASSERT_EQ(hitBall.points.size(), 1u);
    EXPECT_NEAR(hitBall.points[0].point.y, 0.5f, 0.02f);
    EXPECT_NEAR(hitBall.points[0].normal.y, 1, 1e-5f) << "from the floor towards the ball";
    EXPECT_NEAR(floorLog->entries[0].points[0].normal.y, -1, 1e-5f);

    Steps(10);
    EXPECT_EQ(ballLog->Count("stay"), 10);
    EXPECT_EQ(floorLog->Count("stay"), 10);

    ball->transform()->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);
    EXPECT_TRUE(ballLog->entries.back().points.empty());
    Steps(5);
    EXPECT_EQ(ballLog->entries.size(), 12u) << "nothing more once apart";
}

TEST_F(Contacts2DTest, TwoShapesOfOneColliderTouchingAtOnceAreOneContact) {
    GameObject* notch = Object("notch", {0, 0});
    auto* poly = notch->AddComponent<engine::PolygonCollider2D>();
    ASSERT_TRUE(
        poly->SetPath(0, {{-2, 0}, {2, 0}, {2, 1}, {0.3f, 1}, {0, 0.7f}, {-0.3f, 1}, {-2, 1}}));
    ASSERT_GE(poly->shapeCount(), 2);
    ball = Ball("ball", {0, 2}, 0.25f);
    ballLog = ball->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil(ballLog, "enter"));
    Steps(30);  // resting in the V, against both of its sides
    ballLog->entries.clear();
    Steps(10);
    EXPECT_EQ(ballLog->Count("stay"), 10);
    EXPECT_EQ(ballLog->entries.size(), 10u);
    EXPECT_EQ(World().contactPairCount(), 1u);
}

TEST_F(Contacts2DTest, CallbacksReachTheColliderObjectAndTheObjectOfItsBody) {
    GameObject* gimmick = Object("gimmick", {0, 0});
    Body(gimmick, engine::RigidbodyType2D::Kinematic);
    auto* gimmickLog = gimmick->AddComponent<ContactLog>();
    GameObject* pad = Object("pad", {0, 0}, gimmick);
    pad->AddComponent<BoxCollider2D>()->SetSize({4, 1});
    auto* padLog = pad->AddComponent<ContactLog>();
    GameObject* decor = Object("decor", {0, 0}, gimmick);
    auto* decorLog = decor->AddComponent<ContactLog>();
    ball = Ball("ball", {0, 1});
    ballLog = ball->AddComponent<ContactLog>();
    ASSERT_TRUE(StepUntil(ballLog, "enter"));
    const ContactLog::Entry& ballSees = ballLog->entries[0];
    EXPECT_EQ(ballSees.other, "pad");
    EXPECT_EQ(ballSees.otherTransform, pad->transform()) << "the collider's, not its body's";
    EXPECT_EQ(ballSees.ownCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(ballSees.ownBody, ball->GetComponent<Rigidbody2D>());
    EXPECT_EQ(padLog->Count("enter"), 1);
    ASSERT_EQ(gimmickLog->Count("enter"), 1);
    const ContactLog::Entry& gimmickSees = gimmickLog->entries[0];
    EXPECT_EQ(gimmickSees.other, "ball");
    EXPECT_EQ(gimmickSees.otherTransform, ball->transform());
    EXPECT_EQ(gimmickSees.ownCollider, pad->GetComponent<Collider2D>());
    EXPECT_EQ(gimmickSees.ownBody, gimmick->GetComponent<Rigidbody2D>())
        << "the pad has no body of its own";
    EXPECT_EQ(padLog->entries[0].ownBody, gimmickSees.ownBody);
    EXPECT_TRUE(decorLog->entries.empty());
}

TEST_F(Contacts2DTest, DisablingDeactivatingOrDestroyingEndsContactsWithExits) {
    enum class Ending { DisableCollider, DeactivateObject, DestroyObject, DisableBallCollider };
    for (Ending ending : {Ending::DisableCollider, Ending::DeactivateObject, Ending::DestroyObject,
                          Ending::DisableBallCollider}) {
        SCOPED_TRACE(static_cast<int>(ending));
        FloorAndBall();
        ASSERT_TRUE(StepUntil(ballLog, "enter"));
        switch (ending) {
            case Ending::DisableCollider:
                floor->GetComponent<BoxCollider2D>()->SetEnabled(false);
                break;
            case Ending::DeactivateObject:
                floor->SetActive(false);
                break;
            case Ending::DestroyObject:
                engine::Object::Destroy(floor);
                break;
            case Ending::DisableBallCollider:
                ball->GetComponent<engine::CircleCollider2D>()->SetEnabled(false);
                break;
        }
        Frames(1, 0.001f);  // a frame without a fixed step
        int exitsBeforeStep = ballLog->Count("exit");
        Steps(1);
        EXPECT_EQ(ballLog->Count("exit"), 1);
        EXPECT_EQ(exitsBeforeStep, ending == Ending::DestroyObject ? 1 : 0)
            << "a destroyed collider says goodbye at once";
        if (ending == Ending::DisableCollider || ending == Ending::DisableBallCollider) {
            EXPECT_EQ(floorLog->Count("exit"), 1)
                << "the object is still active: both sides hear it";
        }
        if (ending == Ending::DeactivateObject) {
            EXPECT_EQ(floorLog->Count("exit"), 0) << "inactive objects hear nothing";
        }

        if (ending == Ending::DisableCollider) {
            // Switched on again while still touching: a new contact.
            floor->GetComponent<BoxCollider2D>()->SetEnabled(true);
            ball->transform()->SetPosition({0, 0.76f, 0});
            ball->GetComponent<Rigidbody2D>()->SetVelocity({});
            Steps(1);
            EXPECT_EQ(ballLog->Count("enter"), 2);
        }
        engine::Object::DestroyImmediate(ball);
        if (ending != Ending::DestroyObject) engine::Object::DestroyImmediate(floor);
        Frames(1, 0.001f);
    }
}

TEST_F(Contacts2DTest, HandlersMayDestroyKickCreateAndDisableWhileContactsAreDelivered) {
    floor = Ground("floor", {0, 0}, {10, 1});
    GameObject* doomed = Ball("doomed", {-2, 1});
    engine::Ref<GameObject> doomedRef(doomed);
    GameObject* kicked = Ball("kicked", {0, 1});
    GameObject* watcher = Ball("watcher", {2, 1});
    auto* watcherLog = watcher->AddComponent<ContactLog>();
    GameObject* spawned = nullptr;
    int enters = 0;
    floor->AddComponent<OnEnter>()->handler = [&](const Collision2D& c) {
        ++enters;
        const std::string& name = c.gameObject()->name();
        if (name == "doomed") {
            engine::Object::DestroyImmediate(c.gameObject());
        } else if (name == "kicked") {
            c.rigidbody()->SetVelocity({0, 8});
            spawned = Ball("spawned", {0, 3});
        } else if (name == "watcher") {
            c.otherCollider()->SetEnabled(false);
        }
    };
    Steps(100);
    EXPECT_EQ(enters, 3);
    EXPECT_FALSE(doomedRef);
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(floor->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(watcherLog->Count("enter"), 1);
    EXPECT_EQ(watcherLog->Count("exit"), 1);
    EXPECT_LT(watcher->transform()->position().y, -5) << "the floor is gone for everyone";
    EXPECT_LT(kicked->transform()->position().y, -1) << "up, then down through where the floor was";
    EXPECT_LT(spawned->transform()->position().y, -5);
}

TEST_F(Contacts2DTest, TriggerAreasReportEnterStayAndExitToBothSides) {
    GameObject* area = Ground("area", {0, 0}, {2, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* areaLog = area->AddComponent<ContactLog>();
    ball = Ball("ball", {0, 1.5f});
    ballLog = ball->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(areaLog->Count("trigger enter"), 1);
    EXPECT_GE(areaLog->Count("trigger stay"), 3);
    EXPECT_EQ(areaLog->Count("trigger exit"), 1);
    EXPECT_EQ(areaLog->Count("enter"), 0);
    EXPECT_EQ(ballLog->Kinds(), areaLog->Kinds());
    EXPECT_EQ(ballLog->entries[0].other, "area");

    // Switching a collider into a trigger area while touching ends the contact and begins a trigger
    // one.
    engine::Object::DestroyImmediate(area);
    engine::Object::DestroyImmediate(ball);
    FloorAndBall();
    ASSERT_TRUE(StepUntil(ballLog, "enter"));
    floor->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(ballLog->Count("trigger enter"), 1);
}

namespace {

// Components that each override one contact hook and leave the rest as they are.
struct HearsEnter : engine::Component {
    int calls = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++calls; }
};
struct HearsStay : engine::Component {
    int calls = 0;
    void OnCollisionStay2D(const Collision2D&) override { ++calls; }
};
struct HearsExit : engine::Component {
    int calls = 0;
    void OnCollisionExit2D(const Collision2D&) override { ++calls; }
};
struct HearsTriggerEnter : engine::Component {
    int calls = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++calls; }
};
struct HearsTriggerStay : engine::Component {
    int calls = 0;
    void OnTriggerStay2D(Collider2D*) override { ++calls; }
};
struct HearsTriggerExit : engine::Component {
    int calls = 0;
    void OnTriggerExit2D(Collider2D*) override { ++calls; }
};

}  // namespace

// Hooks a component leaves alone are skipped after their first call; the ones it overrides, and
// every hook of the other components on the object, still get every callback.
TEST_F(Contacts2DTest, EachHookReachesEveryComponentThatOverridesIt) {
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger area" : "solid floor");
        GameObject* area = Ground("area", {0, 0}, {2, 1});
        area->GetComponent<BoxCollider2D>()->SetIsTrigger(trigger);
        ball = Ball("ball", {0, 1.2f});
        ballLog = ball->AddComponent<ContactLog>();
        const std::pair<const char*, const int*> hooks[] = {
            {"enter", &ball->AddComponent<HearsEnter>()->calls},
            {"stay", &ball->AddComponent<HearsStay>()->calls},
            {"exit", &ball->AddComponent<HearsExit>()->calls},
            {"trigger enter", &ball->AddComponent<HearsTriggerEnter>()->calls},
            {"trigger stay", &ball->AddComponent<HearsTriggerStay>()->calls},
            {"trigger exit", &ball->AddComponent<HearsTriggerExit>()->calls},
        };
        Steps(30);
        ball->transform()->SetPosition({0, 5, 0});  // away: the contact ends
        Steps(30);
        ball->transform()->SetPosition({0, 1.2f, 0});  // and begins again
        Steps(30);
        ASSERT_GE(ballLog->Count(trigger ? "trigger stay" : "stay"), 10);
        ASSERT_GE(ballLog->Count(trigger ? "trigger exit" : "exit"), 1);
        for (const auto& [kind, calls] : hooks) EXPECT_EQ(*calls, ballLog->Count(kind)) << kind;
        engine::Object::DestroyImmediate(area);
        engine::Object::DestroyImmediate(ball);
    }
}

namespace {

// Counts stays, running a test's own handler on each.
class OnStay : public engine::Component {
public:
    int calls = 0;
    std::function<void()> handler;
    void OnCollisionStay2D(const Collision2D&) override {
        ++calls;
        if (handler) handler();
    }
};

}  // namespace

// Listeners hear each stay while they are switched on and none while off, whether they come, go
// or switch between steps or from a handler in the middle of a delivery, where the ones after it
// in the object's list are called as they are then.
TEST_F(Contacts2DTest, ListenersHearTheStaysThatComeWhileTheyAreOn) {
    FloorAndBall();
    ASSERT_TRUE(StepUntil(ballLog, "stay"));
    auto* late = ball->AddComponent<OnStay>();
    Steps(3);
    EXPECT_EQ(late->calls, 3);
    late->SetEnabled(false);
    Steps(2);
    late->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(late->calls, 4);

    auto* switcher = ball->AddComponent<OnStay>();
    auto* victim = ball->AddComponent<OnStay>();
    OnStay* added = nullptr;
    switcher->handler = [&] {
        if (added) return;
        victim->SetEnabled(false);
        added = ball->AddComponent<OnStay>();
    };
    Steps(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(switcher->calls, 1);
    EXPECT_EQ(victim->calls, 0) << "switched off before its turn";
    EXPECT_EQ(added->calls, 1) << "added before its turn, at the end of the list";
    EXPECT_EQ(late->calls, 5);

    // More listeners on one object than are kept: every one still hears every stay.
    std::vector<OnStay*> crowd;
    for (int i = 0; i < 8; ++i) crowd.push_back(floor->AddComponent<OnStay>());
    Steps(2);
    for (OnStay* c : crowd) EXPECT_EQ(c->calls, 2);

    // A handler switching off its own collider: those after it still hear this stay, then the
    // contact ends.
    switcher->handler = [&] { ball->GetComponent<engine::CircleCollider2D>()->SetEnabled(false); };
    const int heard = added->calls;
    Steps(1);
    EXPECT_EQ(added->calls, heard + 1);
    Steps(1);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(added->calls, heard + 1);
}

// Pairs keep the bodies of their colliders between steps: a collider that gains or loses a body
// while touching is reported with its new one from the next callback on.
TEST_F(Contacts2DTest, ACollidersNewBodyIsReportedOnceItChangesBody) {
    FloorAndBall();
    ASSERT_TRUE(StepUntil(floorLog, "enter"));
    EXPECT_EQ(floorLog->entries.back().ownBody, nullptr);

    Rigidbody2D* stage = Body(floor, engine::RigidbodyType2D::Kinematic);
    Steps(1);
    ASSERT_EQ(floorLog->entries.back().what, "stay");
    EXPECT_EQ(floorLog->entries.back().ownBody, stage);

    GameObject* holder = Object("holder", {0, 0});
    Rigidbody2D* held = Body(holder, engine::RigidbodyType2D::Kinematic);
    floor->transform()->SetParent(holder->transform());
    stage->SetEnabled(false);  // the floor's collider now belongs to the body above
    Steps(1);
    ASSERT_EQ(floorLog->entries.back().what, "stay");
    EXPECT_EQ(floorLog->entries.back().ownBody, held);

    held->SetEnabled(false);
    Steps(1);
    ASSERT_EQ(floorLog->entries.back().what, "stay");
    EXPECT_EQ(floorLog->entries.back().ownBody, nullptr) << "fixed in the world again";
}

#ifndef NDEBUG
namespace {

using Contacts2DDeathTest = Contacts2DTest;

// A fixed collider whose outline, asked for again while the world reads transforms, grows
// another collider on its object.
class SproutingCollider : public engine::Collider2D {
public:
    bool sprout = false;

protected:
    void CollectShapes(engine::ColliderShapes2D& out) const override {
        out.circles.push_back({{0, 0}, 0.5f});
        if (sprout) gameObject()->AddComponent<engine::CircleCollider2D>();
    }
};

}  // namespace

TEST_F(Contacts2DDeathTest, AColliderMadeWhileTheWorldReadsTransformsIsCaught) {
    GameObject* o = Object("sprouting", {0, 0});
    auto* sprouting = o->AddComponent<SproutingCollider>();
    Steps(1);
    sprouting->sprout = true;
    o->transform()->SetLocalScale({2, 2, 1});
    EXPECT_DEATH(Steps(1), "a collider is made during a physics step");
}

// Handlers may change what the world holds (above), but one stepping the world again would walk
// the events still being delivered.
TEST_F(Contacts2DDeathTest, AHandlerSteppingTheWorldAgainIsCaught) {
    FloorAndBall();
    floor->AddComponent<OnEnter>()->handler = [&](const Collision2D&) { World().FixedStep(kStep); };
    EXPECT_DEATH(Steps(100), "stepped from inside its own step or contact callback");
}
#endif
