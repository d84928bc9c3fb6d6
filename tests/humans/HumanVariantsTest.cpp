// The four character kinds that show reactions in their own ways: CatGirl (poses and a head
// offset), BigGuy (two faces of blend shapes and eyes), StickMan01 (a face rig, a head that
// follows the ball every frame) and Woman01 (twenty fixed face weights, moving eyes).
#include <memory>
#include <string>
#include <vector>

#include "humans/Human_BigGuy.h"
#include "humans/Human_CatGirl.h"
#include "humans/Human_StickMan01.h"
#include "humans/Human_Woman01.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/MeshWithShapes.h"

using namespace engine;
using Type = HumanReactionType;
using Expr = FaceExpressionType;

namespace {

// Test seams: hit points the test can take away, and the kinds' faces called directly.
template <class Kind>
class Mortal : public Kind {
public:
    // The base depends on the template parameter, so its members are found only through this->.
    // The update at the end makes IsDead hold as soon as the call returns.
    void Die() {
        this->hp_ = 0;
        this->ManualUpdate();
    }
};
using MortalCatGirl = Mortal<Human_CatGirl>;
using MortalBigGuy = Mortal<Human_BigGuy>;
using MortalStickMan = Mortal<Human_StickMan01>;
using MortalWoman = Mortal<Human_Woman01>;

// Makes the face methods public, so a test can form pointers to them and apply one face without
// the reaction that normally leads to it.
class BigGuyFaces : public Human_BigGuy {
public:
    using Human_BigGuy::defaultFace;
    using Human_BigGuy::shockFace;
};

class WomanFaces : public Human_Woman01 {
public:
    using Human_Woman01::resetFace;
    using Human_Woman01::setSadFace;
    using Human_Woman01::setShockedFace;
    using Human_Woman01::setSmileFace;
};

}  // namespace

// These names are what the JSON puts in "type". They also have to contain CatGirl, BigGuy or
// StickMan where those settings are wanted, because KindFields chooses by substring.
ENGINE_REGISTER_COMPONENT(MortalCatGirl, Human_CatGirl)
ENGINE_REGISTER_COMPONENT(MortalBigGuy, Human_BigGuy)
ENGINE_REGISTER_COMPONENT(MortalStickMan, Human_StickMan01)
ENGINE_REGISTER_COMPONENT(MortalWoman, Human_Woman01)
ENGINE_REGISTER_COMPONENT(BigGuyFaces, Human_BigGuy)
ENGINE_REGISTER_COMPONENT(WomanFaces, Human_Woman01)

namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so every wait ends in a known frame
constexpr Vec3 kHeadScale{2, 2, 2};
// The resting positions go into the JSON hierarchy and the shocked ones into the woman's fields.
// Tests compare against these same constants with exact equality.
constexpr Vec3 kLeftEyeAt{-0.2f, 0.1f, 0}, kRightEyeAt{0.2f, 0.1f, 0};
constexpr Vec3 kLeftShockedAt{-0.25f, 0.2f, 0}, kRightShockedAt{0.25f, 0.2f, 0};

// The fields each kind is configured with, on the character below.
std::string KindFields(const std::string& kind) {
    // Matching part of the name lets MortalCatGirl and Human_CatGirl share settings. A kind that
    // matches none of the three tests falls through to the woman's fields, as MortalWoman and
    // WomanFaces do.
    if (kind.find("CatGirl") != std::string::npos) {
        // The position in this list decides which pose a reaction shows, so Damaged must stay at
        // index 2, where it puts the mouth at x = 2.
        const char* const types[] = {"Idle", "Shocked", "Damaged", "Celebrate"};
        std::string poses;
        for (int i = 0; i < 4; ++i)
            poses += fmt::format(R"({}{{"Type": "{}", "TransformInfos": [{{"Path": "Mouth",
                "Target": "Mouth", "Position": [{}, 0, 0], "Rotation": [0, 0, 0],
                "Scale": [1, 1, 1]}}]}})",
                                 i ? ", " : "", types[i], i);
        // The result is a run of key and value pairs without outer braces, because CharacterJson
        // splices it into the component object after its common fields.
        return R"("headOffset": [10, 20, 30], "HumanReactions": [)" + poses + "]";
    }
    if (kind.find("BigGuy") != std::string::npos)
        return R"("headOffset": [0, 0, 15], "bigGuyMesh": "Head/Face", "eyes": "Head/Eyes",
                  "leftEye": "Head/Eyes/LeftEye", "rightEye": "Head/Eyes/RightEye")";
    if (kind.find("StickMan") != std::string::npos) return R"("face": "Head/Rig")";
    return fmt::format(R"("skinnedMeshRenderer": "Head/Face", "leftEye": "Head/Eyes/LeftEye",
        "rightEye": "Head/Eyes/RightEye", "leftEyeShockedPos": [{}, {}, 0],
        "rightEyeShockedPos": [{}, {}, 0])",
                       kLeftShockedAt.x, kLeftShockedAt.y, kRightShockedAt.x, kRightShockedAt.y);
}

// A face rig whose expression i puts the left brow at x = i: the brow tells what shows.
std::string FaceRigJson() {
    // The entries are matched as text, so the spelling "Dameged" has to stay as it is. The index
    // is the brow position the tests expect: 0 for Normal, 1 for Shocked, 2 for Sad and 4 for
    // Smile.
    const char* const types[] = {"Normal", "Shocked", "Sad", "Angry", "Smile", "Dameged"};
    std::string expressions;
    for (int i = 0; i < 6; ++i)
        expressions += fmt::format(R"({}{{"Type": "{}", "Left": {{"EyeBrowPos": [{}, 0, 0],
            "EyeScale": [1, 1, 1]}}, "Right": {{"EyeScale": [1, 1, 1]}}}})",
                                   i ? ", " : "", types[i], i);
    // The brow's path starts below the character's root, not at the rig, so it must change if the
    // rig is moved away from Head.
    return R"({"name": "Rig", "components": [{"type": "Face", "leftBrow": "Head/Rig/LeftBrow",
        "expressions": [)" +
           expressions + R"(]}], "children": [{"name": "LeftBrow"}]})";
}

std::string CharacterJson(const std::string& kind, int chestFrames) {
    // The placeholders are filled strictly in order: kind, chest frames, the kind's own fields,
    // four eye coordinates, then the rig. Kinds without a face rig get an empty object called Rig,
    // which keeps the child list valid JSON after the comma before it.
    return fmt::format(
        R"({{"name": "Character", "components": [{{"type": "{}", "head": "Head",
            "chestShakeForce": 2, "chestShakeFrameTime": {},
            "humanPartRigidbodies": [{{"Name": "Chest", "Rigidbody": "Chest"}}], {}}}],
          "children": [
            {{"name": "Head", "position": [0, 2, 0], "scale": [2, 2, 2],
              "components": [{{"type": "Rigidbody", "useGravity": false}}],
              "children": [
                {{"name": "Face", "components": [{{"type": "SkinnedMeshRenderer"}}]}},
                {{"name": "Eyes", "position": [0, 0.3, 0], "children": [
                  {{"name": "LeftEye", "position": [{}, {}, 0]}},
                  {{"name": "RightEye", "position": [{}, {}, 0]}}]}},
                {}]}},
            {{"name": "Chest", "components": [{{"type": "Rigidbody", "useGravity": false}}]}},
            {{"name": "Mouth", "position": [9, 0, 0]}}]}})",
        kind, chestFrames, KindFields(kind), kLeftEyeAt.x, kLeftEyeAt.y, kRightEyeAt.x,
        kRightEyeAt.y,
        kind.find("StickMan") != std::string::npos ? FaceRigJson() : R"({"name": "Rig"})");
}

using testing_support::MeshWithShapes;

class HumanVariants : public testing_support::EngineTest {
protected:
    HumanVariants() { Random::InitState(77); }

    template <class Kind = HumanBase>
    Kind* Spawn(const std::string& kind, int faceShapes = 20, int chestFrames = 0) {
        // Builds the character, gives its face a mesh, and only then starts it. The mesh has to
        // come first because the start checks the number of shapes and the woman already sets a
        // face there; with the mesh added later, the start would warn and those weights would be
        // lost.
        auto tpl = ObjectTemplate::FromJson(Json::parse(CharacterJson(kind, chestFrames)),
                                            "characters/test.json");
        GameObject* o = Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
        o->transform()
            ->Find("Head/Face")
            ->GetComponent<SkinnedMeshRenderer>()
            ->SetSharedMesh(MeshWithShapes(faceShapes));
        // Kind must be the registered type or one of its bases, since the cast result is used at
        // once.
        auto* human = dynamic_cast<Kind*>(o->GetComponent<HumanBase>());
        human->ManualStart();
        return human;
    }
    static Transform* Part(const HumanBase* human, const char* path) {
        return human->transform()->Find(path);
    }
    static SkinnedMeshRenderer* FaceMesh(const HumanBase* human) {
        return Part(human, "Head/Face")->GetComponent<SkinnedMeshRenderer>();
    }
    // Holds one entry per shape of the mesh, so comparing it with an expected list checks the
    // shape count as well as the values.
    static std::vector<float> Weights(const HumanBase* human) {
        std::vector<float> w;
        for (int i = 0; i < FaceMesh(human)->blendShapeCount(); ++i)
            w.push_back(FaceMesh(human)->GetBlendShapeWeight(i));
        return w;
    }
    static float HeadScale(const HumanBase* human) { return Part(human, "Head")->localScale().x; }
    static float Brow(const HumanBase* human) {
        return Part(human, "Head/Rig/LeftBrow")->localPosition().x;
    }
    static Rigidbody* HeadBody(const HumanBase* human) {
        return Part(human, "Head")->GetComponent<Rigidbody>();
    }
    // The head's rotation after aiming at `target` and turning by `offset` about its own axes.
    static Quat AimedWithOffset(const HumanBase* human, Vec3 target, Vec3 offset) {
        GameObject* probe = GameObject::Create("Probe");
        probe->transform()->SetPosition(Part(human, "Head")->position());
        probe->transform()->LookAt(target, Vec3::Up());
        // Putting the offset on the right turns the head about its own axes after the aim; the
        // reverse order would turn it about the world axes and give another rotation for any
        // offset that does not share the aim's axis.
        Quat q = probe->transform()->rotation() * Quat::Euler(offset);
        Object::DestroyImmediate(probe);
        return q;
    }
    // Counts the routines of the whole engine, not those of one character, so tests compare it
    // before and after a request or keep a single character alive.
    size_t Running() const { return engine_->Routines().RunningCount(); }
    void Step(int n = 1) { Frames(n, kFrame); }
};

void ExpectNear(Quat a, Quat b) {
    EXPECT_LT(Quat::Angle(a, b), 0.05f);
}

enum class Request { Look, Damage, Celebrate };
enum class State { Alive, Dead, Celebrating };

void Send(HumanBase* human, Request request) {
    switch (request) {
        case Request::Look:
            human->HeadLookAt({1, 2, -3});
            break;
        case Request::Damage:
            human->DamagedReaction();
            break;
        case Request::Celebrate:
            human->CelebrateReaction();
            break;
    }
}

}  // namespace

TEST_F(HumanVariants, EntryOfEachRequestPerKindAliveDeadAndCelebrating) {
    struct Case {
        const char* kind;
        State state;
        Request request;
        Type after;
        bool startsRoutine;
    };
    // The rows record where the kinds differ. The woman stays Idle through every request, the cat
    // keeps her type when celebrating, and StickMan's look starts no routine. While he celebrates
    // he refuses looks and hits but accepts another celebration, which starts a second routine
    // beside the first.
    const Case cases[] = {
        {"MortalCatGirl", State::Alive, Request::Look, Type::Shocked, true},
        {"MortalCatGirl", State::Alive, Request::Damage, Type::Damaged, true},
        {"MortalCatGirl", State::Alive, Request::Celebrate, Type::Idle, true},
        {"MortalCatGirl", State::Dead, Request::Look, Type::Idle, false},
        {"MortalCatGirl", State::Dead, Request::Damage, Type::Idle, false},
        {"MortalCatGirl", State::Dead, Request::Celebrate, Type::Idle, false},
        {"MortalBigGuy", State::Alive, Request::Look, Type::Shocked, true},
        {"MortalBigGuy", State::Alive, Request::Damage, Type::Damaged, true},
        {"MortalBigGuy", State::Alive, Request::Celebrate, Type::Celebrate, true},
        {"MortalBigGuy", State::Dead, Request::Look, Type::Shocked, true},  // no dead check
        {"MortalBigGuy", State::Dead, Request::Damage, Type::Idle, false},
        {"MortalBigGuy", State::Dead, Request::Celebrate, Type::Idle, false},
        {"MortalStickMan", State::Alive, Request::Look, Type::Shocked, false},  // ManualUpdate aims
        {"MortalStickMan", State::Alive, Request::Damage, Type::Damaged, true},
        {"MortalStickMan", State::Alive, Request::Celebrate, Type::Celebrate, true},
        {"MortalStickMan", State::Dead, Request::Look, Type::Idle, false},
        {"MortalStickMan", State::Dead, Request::Damage, Type::Idle, false},
        {"MortalStickMan", State::Dead, Request::Celebrate, Type::Idle, false},
        {"MortalStickMan", State::Celebrating, Request::Look, Type::Celebrate, false},
        {"MortalStickMan", State::Celebrating, Request::Damage, Type::Celebrate, false},
        {"MortalStickMan", State::Celebrating, Request::Celebrate, Type::Celebrate, true},
        {"MortalWoman", State::Alive, Request::Look, Type::Idle, true},
        {"MortalWoman", State::Alive, Request::Damage, Type::Idle, true},
        {"MortalWoman", State::Alive, Request::Celebrate, Type::Idle, true},
        {"MortalWoman", State::Dead, Request::Look, Type::Idle, false},
        {"MortalWoman", State::Dead, Request::Damage, Type::Idle, false},
        {"MortalWoman", State::Dead, Request::Celebrate, Type::Idle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} state {} request {}", c.kind, static_cast<int>(c.state),
                                 static_cast<int>(c.request)));
        HumanBase* human = Spawn(c.kind);
        if (c.state == State::Dead) {
            // The Mortal classes share no base that has Die, so each cast is tried in turn and
            // just the one that fits the spawned kind succeeds.
            if (auto* m = dynamic_cast<MortalCatGirl*>(human)) m->Die();
            if (auto* m = dynamic_cast<MortalBigGuy*>(human)) m->Die();
            if (auto* m = dynamic_cast<MortalStickMan*>(human)) m->Die();
            if (auto* m = dynamic_cast<MortalWoman*>(human)) m->Die();
            ASSERT_TRUE(human->IsDead());
        }
        if (c.state == State::Celebrating) human->CelebrateReaction();
        // Taken after the optional first celebration, so its routine belongs to the baseline. No
        // frame passes before the second count, so nothing can finish in between and hide a new
        // routine.
        const size_t before = Running();
        Send(human, c.request);
        EXPECT_EQ(human->CurrentReactionType(), c.after);
        EXPECT_EQ(Running() > before, c.startsRoutine);
        Object::DestroyImmediate(human->gameObject());
    }
}

TEST_F(HumanVariants, WomanSetsHerTwentyWeightsAsTheyStandAndMovesHerEyesOnlyWhenShocked) {
    auto* woman = Spawn<WomanFaces>("WomanFaces");
    // The sad face writes shapes 11, 13 and 14 alone; the zeros elsewhere come from the reset
    // before it.
    std::vector<float> sad(20, 0.f);
    sad[11] = -100;
    sad[13] = 200;
    sad[14] = 200;
    EXPECT_EQ(Weights(woman), sad) << "the start: reset, then sad";
    EXPECT_EQ(woman->LeftEyeDefaultPos(), kLeftEyeAt);
    EXPECT_EQ(woman->RightEyeDefaultPos(), kRightEyeAt);

    // Indexed by shape. Many values lie below 0 or above 100 and must reach the mesh unclamped.
    const std::vector<float> shocked = {-80, 0,   -100, -50, 200,  0, 0,    0, 300, 0,
                                        0,   100, -180, 300, -120, 0, -140, 0, 300, 0};
    const std::vector<float> smile = {27.8f, -120, 0, 0,   -500, 100, 100, 0, 100, 0,
                                      0,     200,  0, 140, 0,    0,   0,   0, 100, 0};
    // Inside this test the name Step means this struct and hides the fixture's frame stepper; no
    // frames are run here.
    struct Step {
        const char* name;
        void (WomanFaces::*apply)();
        std::vector<float> weights;
        Vec3 leftEye, rightEye;
    };
    // Sad overwrites three of the smile's weights: shape 11 goes from 200 to -100, shape 13 from
    // 140 to 200 and shape 14 from 0 to 200. The other seventeen keep the smile's values.
    std::vector<float> smileThenSad = smile;
    smileThenSad[11] = -100;
    smileThenSad[13] = 200;
    smileThenSad[14] = 200;
    // The order of the rows matters, because each face is applied on top of what the row before
    // left. The smile, for instance, has to clear the -180 that shock put on shape 12, while the
    // eyes stay displaced until the reset.
    const Step steps[] = {
        {"shocked", &WomanFaces::setShockedFace, shocked, kLeftShockedAt, kRightShockedAt},
        {"smile keeps the eyes", &WomanFaces::setSmileFace, smile, kLeftShockedAt, kRightShockedAt},
        {"sad keeps the rest", &WomanFaces::setSadFace, smileThenSad, kLeftShockedAt,
         kRightShockedAt},
        {"reset", &WomanFaces::resetFace, std::vector<float>(20, 0.f), kLeftEyeAt, kRightEyeAt},
        {"sad after reset", &WomanFaces::setSadFace, sad, kLeftEyeAt, kRightEyeAt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        (woman->*s.apply)();
        EXPECT_EQ(Weights(woman), s.weights);
        EXPECT_EQ(Part(woman, "Head/Eyes/LeftEye")->localPosition(), s.leftEye);
        EXPECT_EQ(Part(woman, "Head/Eyes/RightEye")->localPosition(), s.rightEye);
    }
}

TEST_F(HumanVariants, WomanLooksShockedThenSmilesAndIsSadAfterAHit) {
    HumanBase* woman = Spawn("Human_Woman01");
    woman->HeadLookAt({3, 4, -5});
    EXPECT_EQ(Weights(woman)[8], 300);
    EXPECT_EQ(Part(woman, "Head/Eyes/LeftEye")->localPosition(), kLeftShockedAt);
    EXPECT_EQ(HeadBody(woman)->constraints(), RigidbodyConstraints::FreezeRotation);
    // The smile does not move the eyes, so finding them back at rest proves that a reset came
    // before it. Shape 4 tells the faces apart: 200 when shocked, -500 when smiling.
    Step(7);  // 0.875 s
    EXPECT_EQ(HeadBody(woman)->constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(Weights(woman)[4], -500) << "reset, then the smile";
    EXPECT_EQ(Part(woman, "Head/Eyes/LeftEye")->localPosition(), kLeftEyeAt);

    woman->DamagedReaction();
    Step();
    EXPECT_FLOAT_EQ(HeadScale(woman), 6) << "swollen to 3x";
    // Nine frames, or 1.125 s, after the hit. Shape 13 is 200 in the sad face alone, and shape 8,
    // which the smile had left at 100, is 0 because a reset ran first.
    Step(8);
    EXPECT_EQ(Weights(woman)[13], 200) << "sad after the hit";
    EXPECT_EQ(Weights(woman)[8], 0);
    EXPECT_EQ(woman->CurrentReactionType(), Type::Idle) << "she never changes her type";
}

TEST_F(HumanVariants, BigGuysTwoFaces) {
    // Four shapes are just enough, as the highest one his faces use is index 3.
    auto* big = Spawn<BigGuyFaces>("BigGuyFaces", 4);
    struct Look {
        const char* name;
        void (BigGuyFaces::*apply)();
        std::vector<float> weights;
        float eyeScale;
        Vec3 eyesAt;
        Type typeAfter;
    };
    // Both faces keep shape 3 at -180; only shape 0 changes between them. Eyes starts at y 0.3 in
    // the JSON, so the expected positions show that the faces set it outright: an offset from the
    // start would give 0.2756 for shock.
    const Look faces[] = {
        {"shock",
         &BigGuyFaces::shockFace,
         {180, 0, 0, -180},
         0.07f,
         {0, -0.0244f, 0},
         Type::Shocked},
        {"default", &BigGuyFaces::defaultFace, {0, 0, 0, -180}, 0.025f, {0, 0, 0}, Type::Idle},
    };
    for (const Look& f : faces) {
        SCOPED_TRACE(f.name);
        big->HeadLookAt({0, 0, -5});  // Shocked: only the default face makes him idle again
        (big->*f.apply)();
        EXPECT_EQ(Weights(big), f.weights);
        EXPECT_EQ(Part(big, "Head/Eyes/LeftEye")->localScale(),
                  Vec3(f.eyeScale, f.eyeScale, f.eyeScale));
        EXPECT_EQ(Part(big, "Head/Eyes/RightEye")->localScale(),
                  Vec3(f.eyeScale, f.eyeScale, f.eyeScale));
        EXPECT_EQ(Part(big, "Head/Eyes")->localPosition(), f.eyesAt);
        EXPECT_EQ(big->CurrentReactionType(), f.typeAfter);
    }
}

TEST_F(HumanVariants, HeadOffsetTurnsTheHeadAboutItsOwnAxesRightAfterEveryAim) {
    const Vec3 cameraAt{0, 1, -10};
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform()->SetPosition(cameraAt);
    camera->AddComponent<Camera>();
    struct Case {
        const char* kind;
        Vec3 offset;
    };
    // The cat's offset differs on all three axes, so swapped axes would show up as well as a
    // missing offset.
    const Case cases[] = {{"Human_CatGirl", {10, 20, 30}}, {"Human_BigGuy", {0, 0, 15}}};
    const Vec3 ball{3, 4, -5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HumanBase* human = Spawn(c.kind, 4);
        human->HeadLookAt(ball);
        // No frame has run, so the aim and the offset must both happen inside the call. The
        // character stands at the origin unrotated, which is why the head's local rotation can be
        // compared with the probe's world rotation.
        ExpectNear(Part(human, "Head")->localRotation(), AimedWithOffset(human, ball, c.offset));
        Step(8);
        human->CelebrateReaction();
        ExpectNear(Part(human, "Head")->localRotation(),
                   AimedWithOffset(human, cameraAt, c.offset));
        Object::DestroyImmediate(human->gameObject());
    }
}

TEST_F(HumanVariants, CatGirlShowsHerPosesAndSwellsHalfAgainOnAHit) {
    HumanBase* cat = Spawn("Human_CatGirl");
    cat->DamagedReaction();
    EXPECT_EQ(Part(cat, "Mouth")->localPosition().x, 2) << "the damaged pose";
    Step();
    EXPECT_FLOAT_EQ(HeadScale(cat), 3) << "1.5 times the resting 2";
    // This makes nine frames, 1.125 s, past the one-second hold. The five that follow bring it to
    // 1.75 s, by which time the head has shrunk back.
    Step(8);
    EXPECT_EQ(Part(cat, "Mouth")->localPosition().x, 0);
    Step(5);
    EXPECT_FLOAT_EQ(HeadScale(cat), 2);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(HumanVariants, StickManFollowsTheBallAtHisOwnDepthOnlyWhileShocked) {
    auto* stick = Spawn<Human_StickMan01>("Human_StickMan01");
    // Set on the live character because the JSON gives this kind no offset; the aim in
    // ManualUpdate picks it up.
    stick->headOffset = {0, 0, 20};
    EXPECT_EQ(Brow(stick), 4) << "smiling at start";
    // The ball's x and y pass through unchanged, while its z is replaced: depths of -7, 0 and 3
    // all give a target at 0.5.
    for (float ballZ : {-7.f, 0.f, 3.f}) {
        SCOPED_TRACE(ballZ);
        stick->HeadLookAt({3, 4, ballZ});
        EXPECT_EQ(stick->LookAtTarget(), Vec3(3, 4, 0.5f));
        EXPECT_EQ(Brow(stick), 1) << "shocked";
        // The look merely stores the target and shows the face. Without this update the head would
        // not turn.
        stick->ManualUpdate();
        ExpectNear(Part(stick, "Head")->localRotation(),
                   AimedWithOffset(stick, {3, 4, 0.5f}, stick->headOffset));
    }
    // Hit while a ball is near: until the next look the head is left to the hit.
    stick->DamagedReaction();
    EXPECT_TRUE(stick->IsLookingAt());
    // Clearing the rotation makes any new aim visible, and no frame is stepped, so the hit's own
    // shaking cannot disturb the comparison.
    Part(stick, "Head")->SetLocalRotation(Quat::Identity());
    stick->ManualUpdate();
    EXPECT_EQ(Part(stick, "Head")->localRotation(), Quat::Identity()) << "not Shocked: not aimed";
    // A new look makes him Shocked again, which is enough to resume aiming even though the hit's
    // routine has not finished.
    stick->HeadLookAt({-3, 4, 0});
    stick->ManualUpdate();
    ExpectNear(Part(stick, "Head")->localRotation(),
               AimedWithOffset(stick, {-3, 4, 0.5f}, stick->headOffset));
}

TEST_F(HumanVariants, StickManCelebratesDuringAHitWithBothRoutinesRunning) {
    const Vec3 cameraAt{0, 1, -10};
    GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->SetPosition(cameraAt);
    auto* stick = Spawn<Human_StickMan01>("Human_StickMan01");
    stick->DamagedReaction();
    EXPECT_EQ(Brow(stick), 1) << "shocked by the hit";
    // Celebrating during a hit is accepted and does not stop the hit's routine; the reverse order
    // is refused, as the table of requests shows.
    stick->CelebrateReaction();
    EXPECT_EQ(Brow(stick), 4) << "smiling";
    EXPECT_EQ(Running(), 2u);
    Step();
    EXPECT_FLOAT_EQ(HeadScale(stick), 4);
    Step(3);  // 0.5 s: the celebration is over
    EXPECT_EQ(stick->CurrentReactionType(), Type::Idle);
    EXPECT_EQ(Running(), 1u) << "the hit goes on";
    // Eight frames since the hit. With no chest frames its hold began inside the call, so it ends
    // here and puts the sad face over the smile that the celebration had shown.
    Step(4);  // 1 s: the hit's hold is over
    EXPECT_EQ(Brow(stick), 2) << "sad";
    EXPECT_EQ(stick->CurrentReactionType(), Type::Idle);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(HumanVariants, StickManGoesBackToNormalEveryResetDurationWhileNoBallIsNear) {
    auto* stick = Spawn<Human_StickMan01>("Human_StickMan01");
    stick->HeadLookAt({1, 1, 0});
    // Eight frames make a full second, well past the 0.6 s after which the face would go back to
    // Normal if no ball were near.
    for (int i = 0; i < 8; ++i) {
        Step();
        stick->ManualUpdate();
    }
    EXPECT_EQ(Brow(stick), 1) << "a ball near: the timer never runs";
    stick->ResetReaction();
    EXPECT_FALSE(stick->IsLookingAt());
    // 0.125 s a frame against 0.6 s: Normal at the 5th, 10th and 15th frame.
    std::vector<int> normalAt;
    // Four frames add up to 0.5 s and five to 0.625 s, so each period of 0.6 s ends on its fifth
    // frame. The count starts with the reset above, as the timer stood still until then.
    for (int frame = 1; frame <= 15; ++frame) {
        Step();
        stick->ManualUpdate();
        if (Brow(stick) == 0) normalAt.push_back(frame);
        // Moves the brow away from 0 again. Otherwise it would stay there after the first return
        // to Normal and every later frame would be recorded.
        Part(stick, "Head/Rig/LeftBrow")->SetLocalPosition({4, 0, 0});  // as after a smile
    }
    EXPECT_EQ(normalAt, (std::vector<int>{5, 10, 15}));
}

TEST_F(HumanVariants, MissingPartsAndShortMeshesWarnOnceAtStartAndTheCharacterStillReacts) {
    struct Case {
        const char* json;
        const char* kind;
        int shapes;
        const char* warning;
    };
    // These objects carry the component with no fields and no children, so every part it refers to
    // is null. The expected text lists the missing parts in one message, in this order.
    const Case cases[] = {
        {R"({"name": "Plain", "components": [{"type": "Human_BigGuy"}]})", "Human_BigGuy", 0,
         "no head, bigGuyMesh, eyes, leftEye, rightEye"},
        {R"({"name": "Plain", "components": [{"type": "Human_Woman01"}]})", "Human_Woman01", 0,
         "no head, skinnedMeshRenderer, leftEye, rightEye"},
        {R"({"name": "Plain", "components": [{"type": "Human_StickMan01"}]})", "Human_StickMan01",
         0, "no face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Counts are per case, so the log has to be emptied before the character is started.
        log_.Clear();
        auto tpl = ObjectTemplate::FromJson(Json::parse(c.json), "characters/plain.json");
        auto* human = Instantiate(*tpl)->GetComponent<HumanBase>();
        human->ManualStart();
        EXPECT_EQ(log_.Count(LogLevel::Warning, c.warning), 1) << log_.Dump();
        EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Plain\""), 1) << "names the object";
        // The requests come back to back, so their routines overlap, and each must cope with the
        // missing parts.
        for (Request r : {Request::Look, Request::Damage, Request::Celebrate}) Send(human, r);
        // Twelve frames are 1.5 s, long enough for the one-second hold to end, so the steps after
        // it also run without their parts and must add no warning.
        Step(12);
        EXPECT_EQ(log_.Count(LogLevel::Warning), 1) << log_.Dump();
        Object::DestroyImmediate(human->gameObject());
    }
    // Faces on meshes with too few shapes: the missing ones are skipped.
    for (const char* kind : {"Human_BigGuy", "Human_Woman01"}) {
        SCOPED_TRACE(kind);
        log_.Clear();
        // Two shapes fall short for both kinds: BigGuy writes up to index 3 and the woman has
        // twenty weights.
        HumanBase* human = Spawn(kind, 2);
        EXPECT_EQ(log_.Count(LogLevel::Warning, "the face mesh has 2 blend shapes"), 1)
            << log_.Dump();
        human->HeadLookAt({1, 1, -1});
        human->DamagedReaction();
        Step(12);
        EXPECT_EQ(log_.Count(LogLevel::Warning), 1) << log_.Dump();
        Object::DestroyImmediate(human->gameObject());
    }
}

TEST_F(HumanVariants, OnlyTheKindsWithPosesWarnAboutTooFewOfThem) {
    // The zeros have two causes: the cat is given all four poses by KindFields, while the other
    // three have none and do not ask for them.
    const std::pair<const char*, int> kinds[] = {
        {"Human_CatGirl", 0}, {"Human_BigGuy", 0}, {"Human_StickMan01", 0}, {"Human_Woman01", 0}};
    for (const auto& [kind, expected] : kinds) {
        SCOPED_TRACE(kind);
        log_.Clear();
        Spawn(kind, 20);
        EXPECT_EQ(log_.Count(LogLevel::Warning, "reaction poses"), expected) << log_.Dump();
    }
    // The counterpart to the loop: the same cat without poses must warn, which shows that her zero
    // above came from having them.
    auto tpl = ObjectTemplate::FromJson(
        Json::parse(R"({"name": "Bare", "components": [{"type": "Human_CatGirl"}]})"),
        "characters/bare.json");
    Instantiate(*tpl)->GetComponent<HumanBase>()->ManualStart();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "0 reaction poses"), 1) << log_.Dump();
}
