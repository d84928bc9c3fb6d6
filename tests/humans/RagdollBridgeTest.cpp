/*
 * Runs an outline collider, its manager, a trigger area and a recording character through whole
 * engine frames, then checks the polygon's path, the log and the calls the character received.
 * Position flows one way: a sender under the character moves the points of its type under the
 * outline, and a rebuild turns those points into the collider's path. Ball contacts and the
 * trigger area come back as calls on the character. The fixture wires up the shared objects, and
 * the tests add senders and points before their first frame. Rebuild tests use 0.05 s frames, so a
 * timed rebuild falls on every second one.
 */
#include <cmath>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "humans/ColliderPointReceiver.h"
#include "humans/HumanBase.h"
#include "humans/RagdollDynamicCollider2D.h"
#include "humans/RagdollManager.h"
#include "humans/RagdollTriggerArea.h"
#include "math/Quat.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;
using P = ColliderPointType;

namespace {

// A character that writes down what it was asked to do.
class RecordingHuman : public HumanBase {
public:
    // Counts the call and still passes it on, so the character really starts; the tests expect
    // exactly one start from the manager.
    void ManualStart() override {
        ++starts;
        HumanBase::ManualStart();
    }
    void HeadLookAt(math::Vec3 target) override {
        lookTargets.push_back(target);
        HumanBase::HeadLookAt(target);
    }
    // Unlike the two overrides above, these only count: the base reactions do not run, so a hit or
    // a reset has no further effect on the character during a test.
    void DamagedReaction() override { ++damages; }
    void ResetReaction() override { ++resets; }
    int starts = 0, damages = 0, resets = 0;
    // Oldest first, so back() is the target of the latest look.
    std::vector<math::Vec3> lookTargets;
};

// A character with senders, its manager, and an outline whose points are made by the tests.
// The outline is made first, so it starts before the manager starts the character.
class Ragdolls : public testing_support::EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    Ragdolls() {
        GameObject* o = GameObject::Create("Outline");
        o->transform()->SetPosition({1, 0, 0});
        // With the position above, this fixes the conversion the tests rely on: local x = (world x
        // - 1) / 2 and local y = world y / 2.
        o->transform()->SetLocalScale({2, 2, 1});
        body_ = o->AddComponent<Rigidbody2D>();
        // Kinematic, so neither gravity nor a landing ball moves the outline and the world
        // coordinates in the tests stay valid.
        body_->SetBodyType(RigidbodyType2D::Kinematic);
        polygon_ = o->AddComponent<PolygonCollider2D>();
        // The shape for tests that add no points. Local (-1, 0) is world (-1, 0) and local (1, 1)
        // is world (3, 2).
        polygon_->SetPath(0, {{-1, 0}, {1, 0}, {1, 1}, {-1, 1}});
        outline_ = o->AddComponent<RagdollDynamicCollider2D>();
        outline_->collider2D = polygon_;
        human_ = GameObject::Create("Human")->AddComponent<RecordingHuman>();
        human_->HumanReactions.resize(4);
        outline_->human = human_;
        manager_ = GameObject::Create("Manager")->AddComponent<RagdollManager>();
        manager_->human = human_;
        // A manager without a target logs a warning, which would upset the tests that count
        // warnings; the one that wants it clears this field itself.
        manager_->rotateTarget = GameObject::Create("Spinner")->transform();
    }
    // The sender hangs under the character, but the position given is in world space.
    ColliderPointSender* AddSender(P type, Vec3 at) {
        GameObject* o = GameObject::Create("Sender", human_->transform());
        o->transform()->SetPosition(at);
        auto* s = o->AddComponent<ColliderPointSender>();
        s->SetRagdollPointType(type);
        return s;
    }
    // The order of calls matters: each point is appended to polygonPoints, and its index there is
    // its vertex in the path. Without a receiver the point is still a vertex, but no sender moves
    // it.
    Transform* AddPoint(P type, Vec3 at, bool withReceiver = true) {
        GameObject* o = GameObject::Create("Point", outline_->transform());
        o->transform()->SetPosition(at);
        if (withReceiver) o->AddComponent<ColliderPointReceiver>()->SetRagdollPointType(type);
        outline_->polygonPoints.push_back(o->transform());
        return o->transform();
    }
    // A rock gets the same body and circle as a ball and lacks only the ball component, so any
    // difference in how the two are treated comes from that component.
    GameObject* AddBall(Vec3 at, bool isBall = true) {
        GameObject* o = GameObject::Create(isBall ? "Ball" : "Rock");
        o->transform()->SetPosition(at);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        if (isBall) o->AddComponent<Ball_Normal>()->ManualStart();
        return o;
    }
    void Steps(int n) { Frames(n, kStep); }

    Rigidbody2D* body_;
    PolygonCollider2D* polygon_;
    RagdollDynamicCollider2D* outline_;
    RecordingHuman* human_;
    RagdollManager* manager_;
};

}  // namespace

TEST_F(Ragdolls, PointsFollowTheirSendersInXAndYFromTheFirstStep) {
    AddSender(P::Head_Top_Left, {4, 5, -3});
    AddSender(P::Crotch, {9, 9, 9});  // no receiver of its type: no effect
    Transform* a = AddPoint(P::Head_Top_Left, {0, 0, 2});
    Transform* b = AddPoint(P::Head_Top_Left, {1, 1, 7});
    Transform* lone = AddPoint(P::Hip_Left, {3, 0, 1});  // no sender of its type
    Frames(1, kStep);
    EXPECT_EQ(human_->starts, 1);
    EXPECT_EQ(a->position(), (Vec3{4, 5, 2})) << "followed in the first step, depth kept";
    EXPECT_EQ(b->position(), (Vec3{4, 5, 7})) << "one sender moves every receiver of its type";
    EXPECT_EQ(lone->position(), (Vec3{3, 0, 1}));
    // The lone receiver is listed too, in the order the points were added, although no sender
    // matches it.
    ASSERT_EQ(outline_->PointReceivers().size(), 3u);
    EXPECT_EQ(outline_->PointReceivers()[2]->transform(), lone);
}

// Senders on turned, scaled bones, and an outline tilted out of its plane (so a point's depth
// changes as it moves in x and y): points still land on their senders' x and y at the depth
// they had.
TEST_F(Ragdolls, PointsFollowThroughTurnedScaledAndTiltedParents) {
    Transform* bone = GameObject::Create("Bone", human_->transform())->transform();
    bone->SetPosition({0.5f, 1, 0});
    bone->SetRotation(Quat::Euler(0, 0, 30));
    bone->SetLocalScale({1.5f, 0.5f, 1});
    GameObject* sender = GameObject::Create("Sender", bone);
    // Scale, turn and shift all apply: (0.4, -0.2) scales to (0.6, -0.1), turns by 30 degrees to
    // about (0.57, 0.21) and lands near (1.07, 1.21). Copying local coordinates would miss that.
    sender->transform()->SetLocalPosition({0.4f, -0.2f, 0.1f});
    sender->AddComponent<ColliderPointSender>()->SetRagdollPointType(P::Head_Top_Left);
    outline_->transform()->SetRotation(Quat::Euler(20, -15, 10));
    Transform* point = AddPoint(P::Head_Top_Left, {0.3f, 0.2f, 0.5f});
    // Read before the first frame, because that frame already moves the point. Both later checks
    // compare with this same value, so depth that drifts from frame to frame would show.
    const float depthBefore = point->position().z;
    Frames(1, kStep);
    const Vec3 target = sender->transform()->position();
    const Vec3 landed = point->position();
    EXPECT_NEAR(landed.x, target.x, 1e-5f);
    EXPECT_NEAR(landed.y, target.y, 1e-5f);
    EXPECT_NEAR(landed.z, depthBefore, 1e-5f);
    bone->SetRotation(Quat::Euler(0, 0, -50));  // the bone swings: the point follows again
    Frames(1, kStep);
    EXPECT_NEAR(point->position().x, sender->transform()->position().x, 1e-5f);
    EXPECT_NEAR(point->position().y, sender->transform()->position().y, 1e-5f);
    EXPECT_NEAR(point->position().z, depthBefore, 1e-5f);
}

TEST_F(Ragdolls, RebuildsEveryIntervalAndAtOnceOnAPressWithoutResettingTheTimer) {
    ColliderPointSender* s = AddSender(P::Head_Top_Left, {1, 1, 0});
    AddPoint(P::Head_Top_Left, {1, 1, 0});
    AddPoint(P::Crotch, {5, 1, 0});
    AddPoint(P::Neck_Left, {3, 5, 0});
    auto& input = engine_->System<InputSystem>();
    // 0.05 s frames against a 0.1 s interval; frame 5 comes with a press.
    const bool expected[] = {false, true, false, true, true, true, false, true};
    for (int frame = 0; frame < 8; ++frame) {
        // The sender moves every frame so that a stale path cannot match. Frame 2 has x = 0.8 and
        // puts -0.1 in the path; frame 3 has x = 0.7 and would need -0.15, but still finds -0.1.
        float x = 1 - 0.1f * static_cast<float>(frame + 1);
        s->transform()->SetPosition({x, 1, 0});
        // Frame 5 lies between the timed rebuilds at 4 and 6. If the press restarted the timer,
        // the next rebuild would come at frame 7 instead of 6.
        if (frame == 4) input.PointerDown({10, 10});
        if (frame == 5) input.PointerUp();
        Frames(1, 0.05f);
        // The collider's frame sits at x = 1 with scale 2.
        bool rebuilt = polygon_->GetPath(0)[0].x == (x - 1) / 2;
        EXPECT_EQ(rebuilt, expected[frame]) << "frame " << frame + 1;
    }
}

// With a tolerance the interval and the press still ask for a rebuild, and it happens once some
// point has strayed further than the tolerance from where the last rebuild put it.
TEST_F(Ragdolls, WithAToleranceOnlyAPointThatStrayedFarEnoughRebuilds) {
    struct Case {
        const char* name;
        // Measured in the collider's own units, not the world's: the 0.002 case drifts 0.016 in
        // the world over eight frames but only 0.008 here, so it stays under 0.01.
        float tolerance;
        // At 0.012 a frame the point strays 0.006 in collider units. Two frames give 0.012, over
        // the tolerance, so frames 2 and 4 rebuild; the press at frame 5 finds only 0.006 and does
        // not; frame 6 is at 0.012 again.
        float stepPerFrame;  // how far the sender moves each frame, in world units
        std::vector<bool> expected;
    };
    // 0.05 s frames against a 0.1 s interval: rebuilds are asked for at frames 2, 4, 5 (a
    // press), 6 and 8. The collider's scale is 2: world steps are halved in its own units.
    const Case cases[] = {
        {"none: every ask rebuilds", 0, 0.002f, {0, 1, 0, 1, 1, 1, 0, 1}},
        {"tiny moves stay within it", 0.01f, 0.002f, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a stray over it rebuilds", 0.01f, 0.012f, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"large moves rebuild every time", 0.01f, 0.1f, {0, 1, 0, 1, 1, 1, 0, 1}},
    };
    ColliderPointSender* s = AddSender(P::Head_Top_Left, {1, 1, 0});
    AddPoint(P::Head_Top_Left, {1, 1, 0});
    AddPoint(P::Crotch, {5, 1, 0});
    AddPoint(P::Neck_Left, {3, 5, 0});
    auto& input = engine_->System<InputSystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero makes the warm-up rebuild happen however little the points moved since the last
        // case. Its two frames span one interval, so every case starts right after a rebuild with
        // the timer at the same phase.
        outline_->rebuildTolerance = 0;
        s->transform()->SetPosition({1, 1, 0});
        Frames(2, 0.05f);  // rebuilt where the points start
        outline_->rebuildTolerance = c.tolerance;
        std::vector<math::Vec2> before = polygon_->GetPath(0);
        for (int frame = 0; frame < 8; ++frame) {
            float x = 1 - c.stepPerFrame * static_cast<float>(frame + 1);
            s->transform()->SetPosition({x, 1, 0});
            if (frame == 4) input.PointerDown({10, 10});
            // Released within the case, so that the next case's press is a new one.
            if (frame == 5) input.PointerUp();
            Frames(1, 0.05f);
            // Any change counts as a rebuild. This works because the sender moves every frame, so
            // a rebuild cannot reproduce the old path.
            bool rebuilt = polygon_->GetPath(0) != before;
            before = polygon_->GetPath(0);
            EXPECT_EQ(rebuilt, c.expected[static_cast<size_t>(frame)]) << "frame " << frame + 1;
        }
    }
}

TEST_F(Ragdolls, AnAbsentPointBecomesTheOriginAndIsNamedAtEveryRebuild) {
    AddPoint(P::Crotch, {3, 0, 0});
    // Put between two real points, so the test also shows that the gap keeps its place in the
    // vertex order. Its index, 1, is the number in the warning.
    outline_->polygonPoints.push_back(nullptr);
    AddPoint(P::Neck_Left, {1, 4, 0});
    Frames(6, 0.05f);  // three rebuilds
    // World (3, 0) becomes ((3 - 1) / 2, 0) = (1, 0), and (1, 4) becomes (0, 2).
    const std::vector<math::Vec2> expected = {{1, 0}, {0, 0}, {0, 2}};
    EXPECT_EQ(polygon_->GetPath(0), expected) << "in the collider's own space";
    EXPECT_EQ(log_.Count(LogLevel::Warning, "参照ポイント 1 がnullです。"), 3) << log_.Dump();
}

TEST_F(Ragdolls, EveryNewBallContactHurtsOnceAndOtherThingsDoNot) {
    // Top of the outline at y = 2, x from -1 to 3.
    AddBall({0, 3, 0});
    AddBall({2, 6, 0});
    AddBall({1, 4, 0}, false);
    Steps(150);  // three seconds, fifteen rebuilds under the resting balls
    // A lower bound only, which leaves room for a bounce to count as a new contact.
    EXPECT_GE(human_->damages, 2);
    int settled = human_->damages;
    Steps(100);
    EXPECT_EQ(human_->damages, settled) << "a resting ball does not hurt again at rebuilds";
    AddBall({-0.7f, 4, 0});
    // One second, for a fall of 1.75 from y = 4 to the resting height of 2.25.
    Steps(50);
    EXPECT_GT(human_->damages, settled) << "a new ball hurts again";
}

TEST_F(Ragdolls, TriggerAreaLooksAtABallEveryStepAndResetsWhenItLeaves) {
    GameObject* area = GameObject::Create("Area");
    area->transform()->SetPosition({20, 0, 0});
    auto* trigger = area->AddComponent<CircleCollider2D>();
    trigger->SetRadius(3);
    trigger->SetIsTrigger(true);
    area->AddComponent<RagdollTriggerArea>()->human = human_;
    GameObject* rock = AddBall({20, 1, 0}, false);
    GameObject* ball = AddBall({21, 0, 0});
    // Without gravity both stay where they were put, inside the circle that spans x from 17 to 23.
    for (GameObject* o : {rock, ball}) o->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Steps(1);
    // Taken after the step of entry, so however many looks that step made, the next ten must add
    // exactly one each. The rock is inside as well; if it drew looks, the count would be higher.
    size_t entered = human_->lookTargets.size();
    Steps(10);
    EXPECT_EQ(human_->lookTargets.size(), entered + 10) << "a look on every step inside";
    EXPECT_EQ(human_->lookTargets.back(), ball->transform()->position());
    EXPECT_EQ(human_->resets, 0);
    ball->transform()->SetPosition({40, 0, 0});
    Steps(3);
    EXPECT_EQ(human_->resets, 1);
    rock->transform()->SetPosition({40, 5, 0});
    Steps(3);
    EXPECT_EQ(human_->resets, 1) << "a rock leaving is nobody's business";
    EXPECT_EQ(human_->lookTargets.size(), entered + 10);
}

TEST_F(Ragdolls, SpinTurnsEndlesslyEitherWayAtTheSameSpeed) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        auto* m = GameObject::Create("Spin")->AddComponent<RagdollManager>();
        m->rotateTarget = GameObject::Create("Wheel")->transform();
        m->rotateDuration = 2;
        m->isInverted = inverted;
        float sign = inverted ? -1.f : 1.f;
        // A frame of zero length starts the spin without using up any turn, so the next ten frames
        // count in full: 0.5 s of a 2 s turn is 90 degrees.
        Frames(1, 0);  // starts the spin
        Frames(10, 0.05f);
        Quat quarter = Quat::Euler(0, 0, sign * 90);
        EXPECT_LT(Quat::Angle(m->rotateTarget->rotation(), quarter), 0.1f);
        Frames(40, 0.05f);  // one more whole turn
        EXPECT_LT(Quat::Angle(m->rotateTarget->rotation(), quarter), 0.1f);
        Frames(10, 0.05f);
        // Half a turn is the same orientation in either direction, so no sign is needed here.
        EXPECT_LT(Quat::Angle(m->rotateTarget->rotation(), Quat::Euler(0, 0, 180)), 0.1f);
    }
}

TEST_F(Ragdolls, MissingPiecesWarnOnceAndTheOutlineStillStopsBalls) {
    AddSender(P::Crotch, {3, 0, 0});
    AddPoint(P::Crotch, {3, 0, 0});
    // Never moved by a sender, yet it must remain a corner. Without it the outline would be a
    // triangle whose slope passes y = 2 at x = 1, and the ball below could not rest above 4.
    AddPoint(P::Neck_Left, {3, 4, 0}, false);
    AddPoint(P::Neck_Right, {-1, 4, 0});
    AddPoint(P::Hip_Left, {-1, 0, 0});
    // The manager still has its character, so this costs one warning and must not stop the start
    // checked at the end. "Lonely" lacks both and warns twice.
    manager_->rotateTarget = nullptr;
    GameObject::Create("Lonely")->AddComponent<RagdollManager>();
    GameObject::Create("Blind")->AddComponent<RagdollTriggerArea>();
    GameObject* ball = AddBall({1, 6, 0});
    Steps(100);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 5) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "1 (\"Point\")"), 1) << "the point is named";
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Manager\""), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Lonely\""), 2);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Blind\""), 1);
    EXPECT_GT(ball->transform()->position().y, 4) << "resting on the outline's top";
    EXPECT_EQ(human_->damages, 1);
    EXPECT_EQ(human_->starts, 1) << "the character still starts";
}

TEST_F(Ragdolls, AWholeOutlineRebuiltAgainAndAgainAllocatesNothingOnceWarm) {
    // A concave star of 27 points whose spikes wobble as the body would.
    constexpr int kPoints = 27;
    std::vector<Transform*> senders;
    for (int i = 0; i < kPoints; ++i) {
        // Sender i and point i share a type of their own, so each vertex can be posed separately.
        auto type = static_cast<P>(i);
        senders.push_back(AddSender(type, {})->transform());
        AddPoint(type, {0, 0, 1});
    }
    auto pose = [&](int frame) {
        for (int i = 0; i < kPoints; ++i) {
            float angle = 6.2831853f * static_cast<float>(i) / kPoints;
            // Odd points stay between 0.8 and 1.2 from the centre and even ones between 1.8 and
            // 2.2. The spikes therefore never flatten, and as the angle only grows, the outline
            // never crosses itself.
            float r = (i % 2 ? 1.f : 2.f) + 0.2f * std::sin(0.3f * static_cast<float>(frame + i));
            senders[static_cast<size_t>(i)]->SetPosition(
                {r * std::cos(angle), r * std::sin(angle), 0});
        }
    };
    int frame = 0;
    // Forty frames make 20 rebuilds, which lets buffers reach their working size before counting
    // begins. The frame number runs on into the measured loop, so the poses keep changing there.
    for (; frame < 40; ++frame) {
        pose(frame);
        Frames(1, 0.05f);
    }
    testing_support::AllocationScope scope;
    for (; frame < 80; ++frame) {
        pose(frame);
        Frames(1, 0.05f);
    }
    EXPECT_EQ(scope.Count(), 0u) << "20 rebuilds";
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    // Guards the test itself: a convex outline would need no splitting, and the zero above would
    // then say nothing about that work.
    EXPECT_GT(polygon_->shapeCount(), 1) << "split into convex pieces";
}
