/*
 * Checks the characters that react by poses: their registration, the warning about missing poses,
 * and the timing of hits, looks and celebrations, overlapping ones included. A character is
 * described as JSON text, instantiated and started, then driven in frames of fixed length while
 * small helpers read its state off the head, chest and mouth objects. Because the mouth's position
 * names the pose on show, timing can be checked from outside the routines. The random generator is
 * seeded before each test, since the chest pushes draw from it and two of the tests depend on
 * repeating the same draws.
 */
#include <string>
#include <vector>

#include "humans/HumanPoseKinds.h"
#include "humans/HumanReactionSteps.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/NearVectors.h"

using namespace engine;
using Type = HumanReactionType;
using Constraints = RigidbodyConstraints;
using testing_support::ExpectNear;

namespace {

// A character whose hit points the test can take away.
class MortalBob : public Human_Bob {
public:
    // Runs an update right after the hit points reach zero, so that IsDead holds when the call
    // returns and no frame has to pass.
    void Die() {
        hp_ = 0;
        ManualUpdate();
    }
};

}  // namespace

// The JSON names components by type name, so this test class must be registered, with its base,
// before Spawn can ask for "MortalBob".
ENGINE_REGISTER_COMPONENT(MortalBob, Human_Bob)

namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so every wait ends in a known frame
constexpr uint64_t kSeed = 1234;
constexpr float kChestForce = 4;
// Must equal the scale written out for Head in CharacterJson; changing one without the other
// breaks the check of the captured scale.
constexpr Vec3 kHeadScale{2, 2, 2};

// Pose i puts the mouth at x = i: the mouth tells which pose shows. The mouth starts at x = 9.
std::string CharacterJson(const std::string& kind, int chestFrames) {
    // Reactions pick a pose by position, so this order matters: Damaged stands at index 2, and a
    // hit therefore moves the mouth to x = 2.
    const char* const types[] = {"Idle", "Shocked", "Damaged", "Celebrate"};
    std::string poses;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) poses += ", ";
        poses += fmt::format(
            R"({{"Type": "{}", "TransformInfos": [{{"Path": "Mouth", "Target": "Mouth",
                "Position": [{}, 0, 0], "Rotation": [0, 0, 0], "Scale": [1, 1, 1]}}]}})",
            types[i], i);
    }
    // Doubled braces are how fmt writes a literal brace; the single pairs are the placeholders,
    // filled in order by the kind, force, frame count and pose list.
    return fmt::format(
        R"({{"name": "Character", "components": [{{"type": "{}", "head": "Head",
            "chestShakeForce": {}, "chestShakeFrameTime": {},
            "humanPartRigidbodies": [{{"Name": "Chest", "Rigidbody": "Chest"}}],
            "HumanReactions": [{}]}}],
          "children": [
            {{"name": "Head", "position": [0, 2, 0], "scale": [2, 2, 2],
              "components": [{{"type": "Rigidbody", "useGravity": false}}]}},
            {{"name": "Chest", "components": [{{"type": "Rigidbody", "useGravity": false}}]}},
            {{"name": "Mouth", "position": [9, 0, 0]}}]}})",
        kind, kChestForce, chestFrames, poses);
}

class HumanKinds : public testing_support::EngineTest {
protected:
    HumanKinds() { Random::InitState(kSeed); }

    // Returns a character that has already been started, because the head scale is captured and
    // missing poses are reported in ManualStart. The default of zero chest frames keeps chest
    // pushes out of tests that measure other things.
    static HumanBase* Spawn(const std::string& kind = "Human_Bob", int chestFrames = 0) {
        auto tpl = ObjectTemplate::FromJson(Json::parse(CharacterJson(kind, chestFrames)),
                                            "characters/test.json");
        HumanBase* human =
            Instantiate(*tpl, {0, 0, 0}, Quat::Identity())->GetComponent<HumanBase>();
        human->ManualStart();
        return human;
    }
    static Transform* Part(HumanBase* human, const char* name) {
        return human->transform()->Find(name);
    }
    static Rigidbody* Body(HumanBase* human, const char* name) {
        return Part(human, name)->GetComponent<Rigidbody>();
    }
    static float ShownPose(HumanBase* human) { return Part(human, "Mouth")->localPosition().x; }
    static float HeadScale(HumanBase* human) { return Part(human, "Head")->localScale().x; }
    static Vec3 FacingOf(HumanBase* human) { return Part(human, "Head")->forward(); }
    static Vec3 DirectionFromHead(HumanBase* human, Vec3 target) {
        return (target - Part(human, "Head")->position()).Normalized();
    }
    void Step(int n = 1) { Frames(n, kFrame); }
};

}  // namespace

TEST_F(HumanKinds, EachKindIsRegisteredAndCapturesItsHeadScaleAtStart) {
    for (const char* kind : {"Human_Bob", "Human_Carl", "Human_Doug"}) {
        SCOPED_TRACE(kind);
        const TypeInfo* type = TypeRegistry::Find(kind);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsA(*TypeRegistry::Find("HumanBase")));
        // Depends on field order: a field registered after initialHeadScale would make this fail.
        EXPECT_EQ(type->AllFields().back()->name, "initialHeadScale");
        auto* human = dynamic_cast<HumanWithPoses*>(Spawn(kind));
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(human->initialHeadScale, kHeadScale);
        EXPECT_FALSE(human->IsDead());
        human->DamagedReaction();
        EXPECT_EQ(ShownPose(human), 2);
    }
}

TEST_F(HumanKinds, WarnAtStartWhenAPoseForAReactionTypeIsMissing) {
    auto tpl = ObjectTemplate::FromJson(
        Json::parse(R"({"name": "Bare", "components": [{"type": "Human_Bob"}]})"),
        "characters/bare.json");
    Instantiate(*tpl)->GetComponent<HumanBase>()->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Bare\": 0 reaction poses"), 1) << log_.Dump();
    // The log is not cleared in between, so a total that stays at 1 shows the complete character
    // added no warning.
    Spawn();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "reaction poses"), 1) << "four poses: no warning";
}

TEST_F(HumanKinds, DamageShowsThePoseSwellsShakesAndHoldsOneSecondAfterTheChestShake) {
    // With no chest frames the hold starts inside the call; each chest frame delays it a frame.
    for (int chestFrames : {0, 3}) {
        SCOPED_TRACE(chestFrames);
        HumanBase* bob = Spawn("Human_Bob", chestFrames);
        Rigidbody* chest = Body(bob, "Chest");
        bob->DamagedReaction();
        EXPECT_EQ(bob->CurrentReactionType(), Type::Damaged);
        EXPECT_EQ(ShownPose(bob), 2);
        EXPECT_EQ(chest->velocity().SqrLength() > 0, chestFrames > 0) << "first push in the call";
        Step();
        EXPECT_FLOAT_EQ(HeadScale(bob), 6) << "swollen to 3x within 0.05 s";
        EXPECT_GT(Quat::Angle(Part(bob, "Head")->localRotation(), Quat::Identity()), 1);

        Step(6);  // 0.875 s
        EXPECT_GT(Quat::Angle(Part(bob, "Head")->localRotation(), Quat::Identity()), 10)
            << "no fade-out: still strong near the end";

        // The hold lasts eight frames of 0.125 s. With three chest frames the idle pose is due at
        // frame 11: seven steps are done, Step(3) reaches frame 10, still in pose 2, and the next
        // step shows pose 0.
        const int idleFrame = 8 + chestFrames;
        Step(idleFrame - 8);
        EXPECT_EQ(ShownPose(bob), 2);
        EXPECT_FLOAT_EQ(HeadScale(bob), 6);
        Step();
        EXPECT_EQ(ShownPose(bob), 0);
        EXPECT_EQ(bob->CurrentReactionType(), Type::Damaged) << "only a reset makes it idle";
        EXPECT_LT(Quat::Angle(Part(bob, "Head")->localRotation(), Quat::Identity()), 1e-3f)
            << "the one-second shake is over";
        // Two frames are 0.25 s into the 0.6 s shrink, so the scale lies between 6 and 2; four
        // more make 0.75 s, past its end.
        Step(2);
        EXPECT_GT(HeadScale(bob), 2);
        EXPECT_LT(HeadScale(bob), 6);
        Step(4);
        EXPECT_FLOAT_EQ(HeadScale(bob), 2) << "back over 0.6 s";
        Object::DestroyImmediate(bob->gameObject());
    }
}

TEST_F(HumanKinds, ChestShakePushesEachChestInTurnInItsOwnAxesWithShrinkingRandomImpulses) {
    // Gravity is off so that the pushes are the sole source of velocity. The differing rotations
    // and masses make a push in world axes, or one that ignores mass, give the wrong velocity.
    auto makeBody = [](const char* name, Vec3 degrees, float mass) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetRotation(Quat::Euler(degrees));
        auto* body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(mass);
        return body;
    };
    Rigidbody* first = makeBody("first", {0, 90, 0}, 2);
    Rigidbody* other = makeBody("other", {}, 1);
    Rigidbody* second = makeBody("second", {0, 0, 45}, 1);
    // Names must match exactly: "chest" differs in case and "Chest " has a trailing space, so the
    // body behind both must stay at rest.
    const std::vector<HumanPartRigidbody> parts = {
        {"Chest", first}, {"chest", other}, {"Chest ", other}, {"Chest", second}};
    const int frames = 2;
    const float force = 3;

    // The draws the shake is expected to make, three a push.
    std::vector<Vec3> draws;
    for (int i = 0; i < 4; ++i) {
        // Separate statements fix the drawing order as x, y, z, which has to be the order in which
        // the routine draws.
        const float x = Random::Range(-1.f, 1.f);
        const float y = Random::Range(-1.f, 1.f);
        const float z = Random::Range(-1.f, 1.f);
        draws.push_back({x, y, z});
    }
    auto push = [&](Rigidbody* body, int draw, int j) {
        // The strength falls linearly. With two frames k is 1 and then 0.5, so at force 3 the
        // impulses are 3 and 1.5 times the draw, and the first body, of mass 2, gains half of that
        // as velocity.
        const float k = static_cast<float>(frames - j) * 0.5f;
        return body->transform()->TransformDirection(draws[draw] * (k * force)) / body->mass();
    };
    // Rewinds the generator to the seed the fixture used, so the routine receives the very numbers
    // recorded in draws.
    Random::InitState(kSeed);

    RoutineHandle shake = first->StartRoutine(HumanSteps::ShakeChests(parts, frames, force));
    const Vec3 firstAll = push(first, 0, 0) + push(first, 1, 1);
    const Vec3 secondAll = push(second, 2, 0) + push(second, 3, 1);
    struct Expected {
        Vec3 first, second;
    };
    // One row per frame. The first push falls inside StartRoutine, the bodies take turns rather
    // than moving together, and the last push is in row 3. The routine still waits one frame after
    // it, so it is running in row 3 and finished in row 4.
    const Expected afterFrame[] = {{push(first, 0, 0), {}},
                                   {firstAll, {}},
                                   {firstAll, push(second, 2, 0)},
                                   {firstAll, secondAll},
                                   {firstAll, secondAll}};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        ExpectNear(first->velocity(), afterFrame[frame].first);
        ExpectNear(second->velocity(), afterFrame[frame].second);
        EXPECT_EQ(other->velocity(), Vec3::Zero());
        EXPECT_EQ(shake.IsRunning(), frame < 4);
        Step();
    }

    RoutineHandle none = first->StartRoutine(HumanSteps::ShakeChests(parts, 0, force));
    EXPECT_FALSE(none.IsRunning()) << "no frames: done inside the call";
    ExpectNear(first->velocity(), firstAll);
}

TEST_F(HumanKinds, TwoHitsRunSideBySideAndTheirChestPushesAdd) {
    // The same two hits, once on one character and once on two: with the same seed the one
    // chest must move as the two chests together.
    constexpr int kChestFrames = 4;
    constexpr int kFrames = 7;
    struct Run {
        std::vector<Vec3> first, second;
    };
    auto play = [&](bool oneCharacter) {
        // Destroys the old engine before the next one is constructed; a plain assignment would
        // build the new one while the old one still exists.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        Random::InitState(kSeed);
        HumanBase* a = Spawn("Human_Bob", kChestFrames);
        HumanBase* b = oneCharacter ? a : Spawn("Human_Bob", kChestFrames);
        Run run;
        a->DamagedReaction();
        for (int frame = 0; frame < kFrames; ++frame) {
            // The second hit comes one frame after the first, and velocities are recorded before
            // stepping, so the push made inside this call already counts in row 1.
            if (frame == 1) b->DamagedReaction();
            run.first.push_back(Body(a, "Chest")->velocity());
            run.second.push_back(Body(b, "Chest")->velocity());
            Step();
        }
        return run;
    };
    const Run alone = play(true);
    const Run pair = play(false);
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(frame);
        ExpectNear(alone.first[frame], pair.first[frame] + pair.second[frame]);
    }
    // Both routines pushed in frame 2.
    EXPECT_NE(pair.first[2], pair.first[1]);
    EXPECT_NE(pair.second[2], pair.second[1]);
}

TEST_F(HumanKinds, LookAtLocksTheHeadAimsItAndReleasesEveryConstraintAfterwards) {
    HumanBase* bob = Spawn();
    Rigidbody* headBody = Body(bob, "Head");
    // Sets a flag that the lock does not preserve: the head must hold exactly FreezeRotation right
    // after the look.
    headBody->SetConstraints(Constraints::FreezePositionX);
    const Vec3 ball{3, 4, 5};
    bob->HeadLookAt(ball);
    EXPECT_EQ(bob->CurrentReactionType(), Type::Shocked);
    EXPECT_EQ(ShownPose(bob), 1);
    EXPECT_EQ(headBody->constraints(), Constraints::FreezeRotation);
    ExpectNear(FacingOf(bob), DirectionFromHead(bob, ball));
    Step(4);
    // A younger request: its own aim, and the older one still releases on its own time.
    const Vec3 nextBall{-3, 4, 5};
    bob->HeadLookAt(nextBall);
    ExpectNear(FacingOf(bob), DirectionFromHead(bob, nextBall));
    Step(2);
    EXPECT_EQ(headBody->constraints(), Constraints::FreezeRotation);
    EXPECT_EQ(ShownPose(bob), 1);
    Step();  // 0.875 s: the first routine is over
    EXPECT_EQ(headBody->constraints(), Constraints::None) << "the position flag goes too";
    EXPECT_EQ(ShownPose(bob), 0);
    EXPECT_EQ(bob->CurrentReactionType(), Type::Shocked);
    // The first release already left the head without constraints, so a fresh flag is needed to
    // make the second one visible. The second look began at 0.5 s and lasts 0.875 s, hence 1.375
    // s.
    headBody->SetConstraints(Constraints::FreezePositionY);
    Step(4);  // 1.375 s: the second routine is over
    EXPECT_EQ(headBody->constraints(), Constraints::None);
}

TEST_F(HumanKinds, CelebrateAimsAtTheMainCameraAndTogglesOnlyTheRotationFlags) {
    const Vec3 cameraAt{0, 1, -10};
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform()->SetPosition(cameraAt);
    camera->AddComponent<Camera>();
    HumanBase* bob = Spawn();
    Rigidbody* headBody = Body(bob, "Head");
    // Unlike the look, a celebration has to keep this flag both while it holds the head and after
    // it lets go.
    headBody->SetConstraints(Constraints::FreezePositionZ);
    bob->CelebrateReaction();
    EXPECT_EQ(bob->CurrentReactionType(), Type::Idle) << "the type is left as it was";
    EXPECT_EQ(ShownPose(bob), 3);
    ExpectNear(FacingOf(bob), DirectionFromHead(bob, cameraAt));
    EXPECT_EQ(headBody->constraints(), Constraints::FreezePositionZ | Constraints::FreezeRotation);
    // Half of the 0.05 s swelling from 2 to 4, so the scale is 3. This short frame shifts later
    // times by 0.025 s: the freeze is checked at 0.9 s and its release at 1.025 s.
    Frames(1, 0.025f);
    EXPECT_FLOAT_EQ(HeadScale(bob), 3) << "a flash is even: halfway at half time";
    Step();
    EXPECT_FLOAT_EQ(HeadScale(bob), 4);
    Step(6);
    EXPECT_TRUE(headBody->freezeRotation());
    Step();  // 1 s
    EXPECT_EQ(headBody->constraints(), Constraints::FreezePositionZ);
    EXPECT_EQ(ShownPose(bob), 0);
    Step(6);
    EXPECT_FLOAT_EQ(HeadScale(bob), 2);
}

TEST_F(HumanKinds, ADeadCharacterIgnoresEveryRequest) {
    struct Request {
        const char* name;
        void (*send)(HumanBase*);
    };
    const Request requests[] = {
        {"look",
         [](HumanBase* h) {
             h->HeadLookAt({1, 2, 3});
         }},
        {"damage", [](HumanBase* h) { h->DamagedReaction(); }},
        {"celebrate", [](HumanBase* h) { h->CelebrateReaction(); }},
    };
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        // The three chest frames matter here: with none, the chest would stay still even if the
        // hit were accepted. The cast is valid because the kind spawned is MortalBob itself.
        auto* bob = static_cast<MortalBob*>(Spawn("MortalBob", 3));
        bob->Die();
        ASSERT_TRUE(bob->IsDead());
        request.send(bob);
        Step(2);
        EXPECT_EQ(bob->CurrentReactionType(), Type::Idle);
        EXPECT_EQ(ShownPose(bob), 9);
        EXPECT_EQ(HeadScale(bob), 2);
        EXPECT_EQ(Body(bob, "Head")->constraints(), Constraints::None);
        EXPECT_EQ(Body(bob, "Chest")->velocity(), Vec3::Zero());
        EXPECT_EQ(engine_->Routines().RunningCount(), 0u);
        // The routine count covers the whole engine, so no character may be left over for the next
        // request.
        Object::DestroyImmediate(bob->gameObject());
    }
}
