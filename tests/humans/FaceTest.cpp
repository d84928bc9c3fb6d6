/*
 * Builds face rigs from JSON and checks that showing, recording and looking up work on the right
 * part, side and list element. The JSON helpers give each expression values computed from a seed,
 * so ExpectShows can compare every transform with the record it should come from. Mouth weights
 * are checked apart from that, since an expression may hold fewer or more than the mouth has
 * shapes. MakeFace turns the JSON into a live Face; tests of start-up warnings must then run a
 * frame, while the others call the face directly.
 */
#include "humans/Face.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/Reflector.h"
#include "support/EngineFixture.h"

using namespace engine;
using Type = Face::ExpressionType;
using Expression = Face::Expression;

namespace {

// ExpectShows indexes this table by number: rows 0 to 4 are brow, eye, eyeball, upper lid and
// lower lid, column 0 is left and 1 is right. Reordering the rows would compare parts with the
// wrong fields.
constexpr FacePart kSides[][2] = {
    {FacePart::LeftBrow, FacePart::RightBrow},
    {FacePart::LeftEye, FacePart::RightEye},
    {FacePart::LeftEyeBall, FacePart::RightEyeBall},
    {FacePart::LeftEyeUpperLid, FacePart::RightEyeUpperLid},
    {FacePart::LeftEyeLowerLid, FacePart::RightEyeLowerLid},
};

// Values that differ in every field, side and expression, so a value read from the wrong place
// shows. Angles stay small so that they read back as written.
Json SideJson(float seed, int side) {
    // Seed 2, field 2 on the right side gives a base of 12 + 2 + 0.5 = 14.5 and so the position
    // (0.145, 0.29, 0.435). The half keeps the two sides apart.
    auto v = [&](int field) {
        float base = seed * 6 + static_cast<float>(field) + static_cast<float>(side) * 0.5f;
        return Json::array({base * 0.01f, base * 0.02f, base * 0.03f});
    };
    // The largest seed used here is 9, so the first angle is at most 54 + 6 + 0.5 = 60.5 degrees.
    // Field 6 of one seed has the same base as field 0 of the next, but one is a rotation and the
    // other a position, so they cannot be mixed up unnoticed.
    auto degrees = [&](int field) {
        float base = seed * 6 + static_cast<float>(field) + static_cast<float>(side) * 0.5f;
        return Json::array({base, base * 0.5f, base * 0.25f});
    };
    // Seed 2 on the right gives 1.21 in x and 1.089 in y. The two differ, so swapped axes show as
    // well.
    float scale = 1 + seed * 0.1f + static_cast<float>(side) * 0.01f;
    return {{"EyeBrowPos", v(0)},       {"EyeBrowRot", degrees(1)},
            {"EyePos", v(2)},           {"EyeScale", {scale, scale * 0.9f, 1}},
            {"EyeBallRot", degrees(4)}, {"UpperLidRot", degrees(5)},
            {"LowerLidRot", degrees(6)}};
}

// The type is passed apart from the position in the list, so a test can make the two disagree, and
// the mouth array may have any length.
Json ExpressionJson(const char* type, float seed, std::vector<float> mouth) {
    return {{"Type", type},
            {"MouthBlendShapes", mouth},
            {"Left", SideJson(seed, 0)},
            {"Right", SideJson(seed, 1)}};
}

Json PartJson(const char* name, Json children = Json::array()) {
    return {{"name", name}, {"children", std::move(children)}};
}

// A face rig in the shape of the shipped one: brows, eyes carrying eyeball and lids, and a mouth
// with the shipped mouth's five blend shapes.
Json FaceJson(const Json& expressions, bool configureParts = true) {
    // Without `configureParts` the objects are still created, but the Face has no references to
    // them.
    Json face = {{"type", "Face"}, {"expressions", expressions}};
    if (configureParts) {
        face.update({{"leftBrow", "LeftBrow"},
                     {"rightBrow", "RightBrow"},
                     {"leftEye", "LeftEye"},
                     {"rightEye", "RightEye"},
                     {"leftEyeBall", "LeftEye/LeftEye_Ball"},
                     {"rightEyeBall", "RightEye/RightEye_Ball"},
                     {"leftEyeUpperLid", "LeftEye/LeftEye_UpperLid"},
                     {"rightEyeUpperLid", "RightEye/RightEye_UpperLid"},
                     {"leftEyeLowerLid", "LeftEye/LeftEye_LowerLid"},
                     {"rightEyeLowerLid", "RightEye/RightEye_LowerLid"},
                     {"mouth", "Mouth"}});
    }
    // Eyeball and lids are children of their eye, as paths such as "LeftEye/LeftEye_Ball" above
    // require.
    auto eye = [](const char* side) {
        std::string s = side;
        return PartJson((s + "Eye").c_str(),
                        {PartJson((s + "Eye_Ball").c_str()), PartJson((s + "Eye_UpperLid").c_str()),
                         PartJson((s + "Eye_LowerLid").c_str())});
    };
    Json mouth = PartJson("Mouth");
    mouth["components"] = {{{"type", "SkinnedMeshRenderer"}, {"mesh", "meshes/face_mouth.json"}}};
    return {{"name", "Face"},
            {"components", {face}},
            {"children",
             {PartJson("LeftBrow"), PartJson("RightBrow"), eye("Left"), eye("Right"), mouth}}};
}

// Element i has seed i + 1 and the single mouth weight i * 10, so Shocked at position 1 has seed 2
// and weight 10. Seeds start at 1 because seed 0 would put the left brow at the origin, where an
// untouched brow is too. "Dameged" is spelled like its enumerator.
Json SixExpressions() {
    Json list = Json::array();
    const char* types[] = {"Normal", "Shocked", "Sad", "Angry", "Smile", "Dameged"};
    for (int i = 0; i < 6; ++i)
        list.push_back(ExpressionJson(types[i], static_cast<float>(i + 1), {float(i * 10)}));
    return list;
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_LT(Vec3::Distance(a, b), 1e-4f) << what;
}

// Measures the angle between the two rotations, since different Euler triples can describe the
// same one.
void ExpectTurn(const Transform* t, Vec3 degrees, const char* what) {
    EXPECT_LT(Quat::Angle(t->localRotation(), Quat::Euler(degrees)), 1e-2f) << what;
}

// Every part of the face shows `e`, each side from its own record.
void ExpectShows(const Face& face, const Expression& e) {
    const FaceExpression::SideParts* sides[] = {&e.Left, &e.Right};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "left" : "right");
        const auto& side = *sides[s];
        ExpectNear(face.Part(kSides[0][s])->localPosition(), side.EyeBrowPos, "brow position");
        ExpectTurn(face.Part(kSides[0][s]), side.EyeBrowRot, "brow rotation");
        ExpectNear(face.Part(kSides[1][s])->localPosition(), side.EyePos, "eye position");
        ExpectNear(face.Part(kSides[1][s])->localScale(), side.EyeScale, "eye scale");
        // Local values throughout: in world space the eyeball and lids would also carry the
        // position and scale of their eye.
        ExpectTurn(face.Part(kSides[2][s]), side.EyeBallRot, "eyeball rotation");
        ExpectTurn(face.Part(kSides[3][s]), side.UpperLidRot, "upper lid rotation");
        ExpectTurn(face.Part(kSides[4][s]), side.LowerLidRot, "lower lid rotation");
    }
}

std::vector<float> Weights(const SkinnedMeshRenderer& mouth) {
    std::vector<float> out;
    for (int i = 0; i < mouth.blendShapeCount(); ++i) out.push_back(mouth.GetBlendShapeWeight(i));
    return out;
}

// Shapes past the end of `weights` keep what they had.
void SetWeights(SkinnedMeshRenderer& mouth, const std::vector<float>& weights) {
    for (size_t i = 0; i < weights.size(); ++i)
        mouth.SetBlendShapeWeight(static_cast<int>(i), weights[i]);
}

// The same look: positions and scales alike, rotations to a hundredth of a degree (Euler angles
// read back from a rotation differ in their last bits).
void ExpectSameLook(const Expression& a, const Expression& b) {
    const FaceExpression::SideParts* sa[] = {&a.Left, &a.Right};
    const FaceExpression::SideParts* sb[] = {&b.Left, &b.Right};
    for (int s = 0; s < 2; ++s) {
        ExpectNear(sa[s]->EyeBrowPos, sb[s]->EyeBrowPos, "brow position");
        ExpectNear(sa[s]->EyePos, sb[s]->EyePos, "eye position");
        ExpectNear(sa[s]->EyeScale, sb[s]->EyeScale, "eye scale");
        // Goes over the rotation fields by pointer to member, so one comparison by angle serves
        // all four.
        for (auto field :
             {&FaceExpression::SideParts::EyeBrowRot, &FaceExpression::SideParts::EyeBallRot,
              &FaceExpression::SideParts::UpperLidRot, &FaceExpression::SideParts::LowerLidRot})
            EXPECT_LT(Quat::Angle(Quat::Euler(sa[s]->*field), Quat::Euler(sb[s]->*field)), 1e-2f);
    }
    EXPECT_EQ(a.Type, b.Type);
    // Exact, unlike the rotations: weights are not converted on their way from the mouth to the
    // record.
    EXPECT_EQ(a.MouthBlendShapes, b.MouthBlendShapes);
}

// Everything an expression holds, to tell whether recording changed it.
Json Snapshot(const Expression& e) {
    WriteContext ctx{nullptr};
    // Compared exactly by the tests, so it suits elements that must not have been written at all;
    // ExpectSameLook is for recorded ones.
    return FieldCodec<Expression>::Write(e, ctx);
}

class Faces : public testing_support::EngineTest {
protected:
    Face& MakeFace(const Json& expressions, bool configureParts = true) {
        templates_.push_back(
            ObjectTemplate::FromJson(FaceJson(expressions, configureParts), "tests/face.json"));
        GameObject* face = Instantiate(*templates_.back());
        return *face->GetComponent<Face>();
    }
    // Keeps the templates for the length of a test; one test reads an expression straight from a
    // template's root.
    std::vector<std::shared_ptr<ObjectTemplate>> templates_;
};

}  // namespace

TEST_F(Faces, SetExpressionTakesTheListPositionAndAppliesEveryPartAndAsManyMouthWeights) {
    const std::vector<float> before = {10, 20, 30, 40, 50};
    struct Case {
        const char* name;
        Json expressions;
        std::vector<Type> calls;
        // A position in `expressions`, not a type.
        std::optional<size_t> shown;  // the element applied last, if any
        std::vector<float> weights;   // the mouth afterwards
    };
    // In the first case Type::Sad has the value 2, so element 2 is shown although its own Type
    // says Angry; its one weight, 3, replaces shape 0 and leaves 20, 30, 40 and 50. In the last,
    // Dameged has the value 5, past a list of two, so the face stays as it was.
    const Case cases[] = {
        {"an element whose Type differs from its position",
         Json::array({ExpressionJson("Normal", 1, {1}), ExpressionJson("Shocked", 2, {2}),
                      ExpressionJson("Angry", 3, {3}), ExpressionJson("Sad", 4, {4})}),
         {Type::Sad},
         2,
         {3, 20, 30, 40, 50}},
        {"the same expression twice",
         SixExpressions(),
         {Type::Shocked, Type::Shocked},
         1,
         {10, 20, 30, 40, 50}},
        {"an empty mouth array", {ExpressionJson("Normal", 1, {})}, {Type::Normal}, 0, before},
        {"a mouth with more shapes than the array",
         Json::array({ExpressionJson("Normal", 1, {70, 80})}),
         {Type::Normal},
         0,
         {70, 80, 30, 40, 50}},
        {"a position past the end of the list",
         Json::array({ExpressionJson("Normal", 1, {1}), ExpressionJson("Shocked", 2, {2})}),
         {Type::Dameged},
         std::nullopt,
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Face& face = MakeFace(c.expressions);
        // Weights other than zero make it visible which shapes an expression left alone.
        SetWeights(*face.Mouth(), before);
        for (Type t : c.calls) face.SetExpression(t);
        EXPECT_EQ(Weights(*face.Mouth()), c.weights);
        if (!c.shown) {
            EXPECT_EQ(face.CurrentExpression(), nullptr);
            // The rig's JSON gives no positions, so an untouched brow is at the origin.
            ExpectNear(face.Part(FacePart::LeftBrow)->localPosition(), Vec3{}, "left as it was");
            continue;
        }
        // Compares addresses: the current expression is the list element itself and not a copy of
        // it.
        ASSERT_EQ(face.CurrentExpression(), &face.Expressions()[*c.shown]);
        ExpectShows(face, face.Expressions()[*c.shown]);
    }
}

TEST_F(Faces, SetCurrentFaceParamShowsAnExpressionFromOutsideTheListWithoutMakingItCurrent) {
    Face& face = MakeFace(SixExpressions());
    face.SetExpression(Type::Smile);
    templates_.push_back(ObjectTemplate::FromJson(
        FaceJson(Json::array({ExpressionJson("Angry", 9, {5, 6, 7, 8, 9})})), "tests/other.json"));
    // Seed 9 occurs nowhere in the face's own list, so its look cannot be taken for one of the
    // six.
    const Expression outside = templates_.back()->root().GetComponent<Face>()->Expressions()[0];
    face.SetCurrentFaceParam(outside);
    ExpectShows(face, outside);
    EXPECT_EQ(Weights(*face.Mouth()), (std::vector<float>{5, 6, 7, 8, 9}));
    // Still Smile, at position 4, although the face now shows something else.
    EXPECT_EQ(face.CurrentExpression(), &face.Expressions()[4]);
}

TEST_F(Faces, DebugSetExpressionRecordsTheLookIntoEveryElementOfThatTypeAndKeepsTheirLengths) {
    Face& face = MakeFace(Json::array(
        {ExpressionJson("Normal", 1, {1, 2}), ExpressionJson("Sad", 2, {0, 0, 0, 0, 0, 0, 0}),
         ExpressionJson("Smile", 3, {}), ExpressionJson("Sad", 4, {9})}));
    face.SetCurrentFaceParam(face.Expressions()[2]);  // a look of its own: element 2's values
    // Element 2 has no mouth weights of its own, so the mouth gets five that can be told apart.
    SetWeights(*face.Mouth(), {11, 22, 33, 44, 55});
    Json normal = Snapshot(face.Expressions()[0]);
    Json smile = Snapshot(face.Expressions()[2]);

    face.Debug_SetExpression(Type::Sad);
    const auto& list = face.Expressions();
    for (size_t i : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(i);
        // The face shows element 2's values, so a recorded element must match them except for its
        // own Type and mouth array. The array is copied from the element under test, which leaves
        // the mouth out of this comparison; it is checked below.
        Expression expected = list[2];
        expected.Type = Type::Sad;
        expected.MouthBlendShapes = list[i].MouthBlendShapes;
        ExpectSameLook(list[i], expected);
    }
    EXPECT_EQ(list[1].MouthBlendShapes, (std::vector<float>{11, 22, 33, 44, 55, 0, 0}))
        << "a longer array keeps its length; the mouth has no weights past its shapes";
    EXPECT_EQ(list[3].MouthBlendShapes, (std::vector<float>{11})) << "a shorter one records less";
    EXPECT_EQ(Snapshot(list[0]), normal);
    EXPECT_EQ(Snapshot(list[2]), smile);

    std::vector<Json> all;
    for (const Expression& e : list) all.push_back(Snapshot(e));
    // No element is of type Angry, so nothing may be recorded anywhere, nor an element added that
    // would change the others.
    face.Debug_SetExpression(Type::Angry);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(Snapshot(list[i]), all[i]) << i;
}

TEST_F(Faces, BlinkLeavesEveryPartAndTheCurrentExpressionAsTheyAre) {
    Face& face = MakeFace(SixExpressions());
    face.SetExpression(Type::Angry);
    // Takes the eyeball away from what Angry prescribes, so a Blink that merely applied the
    // expression again would be noticed.
    face.Part(FacePart::RightEyeBall)->SetLocalEulerAngles({0, 30, 0});  // moved since
    struct Placement {
        Vec3 position, scale;
        Quat rotation;
    };
    auto placement = [&face](int i) {
        const Transform* t = face.Part(static_cast<FacePart>(i));
        return Placement{t->localPosition(), t->localScale(), t->localRotation()};
    };
    std::vector<Placement> before;
    for (int i = 0; i < kFacePartCount; ++i) before.push_back(placement(i));
    std::vector<float> weights = Weights(*face.Mouth());
    face.Blink();
    for (int i = 0; i < kFacePartCount; ++i) {
        Placement now = placement(i);
        // Compared exactly, without the tolerance used for expressions, as nothing should have
        // moved at all.
        EXPECT_EQ(now.position, before[i].position) << i;
        EXPECT_EQ(now.scale, before[i].scale) << i;
        EXPECT_EQ(now.rotation, before[i].rotation) << i;
    }
    EXPECT_EQ(Weights(*face.Mouth()), weights);
    EXPECT_EQ(face.CurrentExpression(), &face.Expressions()[3]);
}

TEST_F(Faces, FetchPartsFindsActiveObjectsByNameAnywhereAndKeepsWhatItCannotFind) {
    Face& face = MakeFace(SixExpressions(), false);
    // Elsewhere in the scene, outside the face: the lookup is by name over every active object.
    GameObject* rig = Instantiate(*ObjectTemplate::FromJson(FaceJson(Json::array()), "rig.json"));
    rig->SetName("Rig");
    Transform* hidden = rig->transform()->Find("RightEye/RightEye_LowerLid");
    hidden->gameObject()->SetActive(false);
    face.gameObject()->SetActive(false);  // so that the rig's parts are the first of their names

    face.Debug_FetchParts();
    for (int i = 0; i < kFacePartCount; ++i) {
        auto part = static_cast<FacePart>(i);
        if (part == FacePart::RightEyeLowerLid) continue;
        ASSERT_NE(face.Part(part), nullptr) << Face::PartObjectName(part);
        EXPECT_EQ(face.Part(part)->gameObject()->name(), Face::PartObjectName(part));
        // The face has parts of the same names below it, so the name alone would not show which
        // set was found.
        EXPECT_TRUE(face.Part(part)->IsChildOf(rig->transform()));
    }
    EXPECT_EQ(face.Mouth(), rig->GetComponentInChildren<SkinnedMeshRenderer>());
    EXPECT_EQ(face.Part(FacePart::RightEyeLowerLid), nullptr) << "an inactive object is not found";
    // The part that was not found is named once, by the object name it was searched under.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"RightEye_LowerLid\""), 1) << log_.Dump();

    face.SetExpression(Type::Sad);  // the parts found show it; the missing one is skipped
    ExpectTurn(face.Part(FacePart::LeftEyeUpperLid), face.Expressions()[2].Left.UpperLidRot,
               "found by name");
}

TEST_F(Faces, MissingPartsAndTooFewExpressionsAreNamedAtStartAndTheRestStillShows) {
    Json json = FaceJson(
        {ExpressionJson("Normal", 1, {1, 2, 3, 4, 5, 6}), ExpressionJson("Shocked", 2, {7})});
    // Only the references go, while the brow and the mouth are still in the rig: what counts is
    // what the Face was given. Its component is the first on the root.
    json["components"][0].erase("leftBrow");
    json["components"][0].erase("mouth");
    templates_.push_back(ObjectTemplate::FromJson(json, "tests/partial.json"));
    Face& face = *Instantiate(*templates_.back())->GetComponent<Face>();
    // The warnings belong to the start of the face, which takes a frame; creating it is not
    // enough.
    Frames(1);
    // All missing parts are gathered in one warning, not one for each.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Face \"Face\": no leftBrow, mouth"), 1) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Face \"Face\": 2 expressions"), 1) << log_.Dump();

    face.SetExpression(Type::Shocked);
    ExpectNear(face.Part(FacePart::RightBrow)->localPosition(),
               face.Expressions()[1].Right.EyeBrowPos, "the other parts show it");
    EXPECT_EQ(face.CurrentExpression(), &face.Expressions()[1]);
}

TEST_F(Faces, MouthWeightsPastTheMouthsShapesAreNamedAtStartAndIgnored) {
    Face& face = MakeFace(Json::array({ExpressionJson("Normal", 1, {1, 2, 3, 4, 5, 6, 7})}));
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "expression 0 holds 7 mouth weights for 5"), 1)
        << log_.Dump();
    // Drops the warning from the start, so the count below covers SetExpression alone.
    log_.Clear();
    face.SetExpression(Type::Normal);
    EXPECT_EQ(Weights(*face.Mouth()), (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << "no warning each time it is shown";
}

TEST_F(Faces, TheShippedRigHoldsOneExpressionPerTypeAtItsPositionEachALookOfItsOwn) {
    auto rig = Resources::Load<ObjectTemplate>("templates/FaceRig.json");
    ASSERT_NE(rig, nullptr);
    Face& face = *Instantiate(*rig)->GetComponent<Face>();
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    ASSERT_EQ(face.Expressions().size(), Face::kExpressionCount);
    for (size_t i = 0; i < Face::kExpressionCount; ++i) {
        // SetExpression picks by list position and not by the Type field, so the shipped list must
        // have them in step or a call would show another expression.
        EXPECT_EQ(static_cast<size_t>(face.Expressions()[i].Type), i);
        // Shapes past the end of an expression's array keep their weight, so a shorter array would
        // let the mouth of the previous expression show through.
        EXPECT_EQ(face.Expressions()[i].MouthBlendShapes.size(),
                  static_cast<size_t>(face.Mouth()->blendShapeCount()))
            << "every expression sets the whole mouth";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(Snapshot(face.Expressions()[i]), Snapshot(face.Expressions()[j])) << i << j;
    }
    // A shocked face opens its eyes wide; a smile is mostly mouth.
    const auto& e = face.Expressions();
    // Positions 1 and 0 are Shocked and Normal; 4, below, is Smile.
    EXPECT_GT(e[1].Left.EyeScale.x, e[0].Left.EyeScale.x);
    EXPECT_EQ(e[4].MouthBlendShapes[0], 100);
}
