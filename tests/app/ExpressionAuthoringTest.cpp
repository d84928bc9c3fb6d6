/*
 * Edits facial expressions stored in a template through EditExpression and checks the file that
 * results. The template text is joined from a part before the expressions, the expressions and a
 * part after them, so a test can demand that the outer parts stay the same to the letter. A test
 * builds a request with Request, runs the edit, then reads the raw text with FileText or the
 * loaded face with Reloaded. The cases cover changing an expression, making one that is absent,
 * lengthening the mouth weights, refusing bad requests and finding face parts by name.
 */
#include "app/ExpressionAuthoring.h"

#include <gtest/gtest.h>

#include "TemplateEditing.h"
#include "humans/Face.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace app;
using namespace engine;
using Type = FaceExpressionType;

namespace {

// The template is written in three pieces so that a test can tell the expressions from the rest.
const std::string kBefore = R"({
  "name": "Tester",
  "comment": "laid out by hand",
  "components": [
    {"type": "Face", "leftBrow": "LeftBrow", "rightBrow": "RightBrow",
     "leftEye": "LeftEye", "rightEye": "RightEye",
     "leftEyeBall": "LeftEye/LeftEye_Ball", "rightEyeBall": "RightEye/RightEye_Ball",
     "leftEyeUpperLid": "LeftEye/LeftEye_UpperLid", "rightEyeUpperLid": "RightEye/RightEye_UpperLid",
     "leftEyeLowerLid": "LeftEye/LeftEye_LowerLid", "rightEyeLowerLid": "RightEye/RightEye_LowerLid",
     "mouth": "Mouth",
     "expressions": )";
// Normal is at index 0 and Shocked at index 1. The brows of Shocked differ on purpose, 0.06 left
// and 0.07 right, so mixed-up sides would show. The text also ends with the brace that closes the
// Face component, which is why tests look for "}" before kAfter.
const std::string kExpressions = R"([
      {"Type": "Normal", "MouthBlendShapes": [10, 0, 0],
       "Left": {"EyeBrowPos": [0, 0.02, 0], "UpperLidRot": [316, 0, 0]},
       "Right": {"EyeBrowPos": [0, 0.02, 0], "UpperLidRot": [316, 0, 0]}},
      {"Type": "Shocked", "MouthBlendShapes": [0, 100, 0],
       "Left": {"EyeBrowPos": [0, 0.06, 0], "EyeScale": [1.2, 1.2, 1.2]},
       "Right": {"EyeBrowPos": [0, 0.07, 0], "EyeScale": [1.2, 1.2, 1.2]}}
    ]})";
// The object names have to match the paths given to the Face in kBefore, such as
// LeftEye/LeftEye_Ball.
const std::string kAfter = R"(
  ],
  "children": [
    {"name": "LeftBrow"}, {"name": "RightBrow"},
    {"name": "LeftEye", "children": [{"name": "LeftEye_Ball"}, {"name": "LeftEye_UpperLid"},
                                     {"name": "LeftEye_LowerLid"}]},
    {"name": "RightEye", "children": [{"name": "RightEye_Ball"}, {"name": "RightEye_UpperLid"},
                                      {"name": "RightEye_LowerLid"}]},
    {"name": "Mouth", "components": [{"type": "SkinnedMeshRenderer", "mesh": "mouth.json"}]}
  ]
}
)";
// Three shapes mean three mouth weights: open is index 0, smile is 1 and frown is 2.
const std::string kMouthMesh = R"({"vertices": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2],
  "blendShapes": [{"name": "open", "vertices": [0, 0, 1, 0, 0, 1, 0, 0, 1]},
                  {"name": "smile", "vertices": [0, 1, 0, 0, 1, 0, 0, 1, 0]},
                  {"name": "frown", "vertices": [1, 0, 0, 1, 0, 0, 1, 0, 0]}]})";

// Edits are given as text, such as "Mouth:blend=smile,90" for object, property and value, and
// ParsedEdit turns each into the form the request holds. Leaving out from lets an expression start
// from its own look.
ExpressionEditRequest Request(Type expression, std::vector<std::string> edits = {},
                              std::optional<Type> from = {},
                              std::string templatePath = "Tester.json") {
    ExpressionEditRequest request;
    request.templatePath = std::move(templatePath);
    request.expression = expression;
    request.from = from;
    for (const std::string& e : edits) request.edits.push_back(testing_support::ParsedEdit(e));
    return request;
}

class ExpressionAuthoring : public testing_support::TemplateEditingTest {
protected:
    ExpressionAuthoring() : TemplateEditingTest("Tester.json") {
        Write("Tester.json", kBefore + kExpressions + kAfter);
        Write("mouth.json", kMouthMesh);
    }
    // The face as the file now describes it.
    const Face& Reloaded() { return *ReloadedRoot().GetComponent<Face>(); }
};

}  // namespace

TEST_F(ExpressionAuthoring, TheEditedExpressionIsWrittenBackFromItsOwnLookAndTheRestOfTheFileKept) {
    // One edit for each kind of change: a brow rotation, a scale given as a single number, an
    // eyeball named by its path and a mouth shape named by its name.
    ExpressionEditOutcome outcome = EditExpression(
        Request(Type::Shocked, {"LeftBrow:rotation=0,0,-15", "RightEye:scale=1.3",
                                "LeftEye/LeftEye_Ball:rotation=5,0,0", "Mouth:blend=frown,80.5"}));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_NE(outcome.face, nullptr);
    EXPECT_NE(outcome.face->GetComponent<Face>(), nullptr) << "the face is left for a picture";

    std::string text = FileText();
    EXPECT_TRUE(text.starts_with(kBefore)) << text;
    EXPECT_TRUE(text.ends_with("}" + kAfter)) << "only the expressions member changes:\n" << text;
    // An angle of -15 is stored as 360 - 15 = 345, so the edit and the file show different numbers
    // for the same rotation.
    EXPECT_NE(text.find("\"EyeBrowRot\": [0, 0, 345]"), std::string::npos)
        << "angles as the rig reads them back, short lists on one line:\n"
        << text;

    const Face& face = Reloaded();
    ASSERT_EQ(face.Expressions().size(), 2u);
    const auto& normal = face.Expressions()[0];
    EXPECT_EQ(normal.MouthBlendShapes, (std::vector<float>{10, 0, 0})) << "others keep theirs";
    EXPECT_NEAR(normal.Left.UpperLidRot.x, 316, 1e-3);
    const auto& shocked = face.Expressions()[1];
    EXPECT_EQ(shocked.Type, Type::Shocked);
    EXPECT_NEAR(shocked.Left.EyeBrowRot.z, 345, 1e-3);
    // The edit scaled the right eye alone, so the right goes from 1.2 to 1.3 while the left has to
    // stay at 1.2.
    EXPECT_NEAR(shocked.Right.EyeScale.x, 1.3f, 1e-4);
    EXPECT_NEAR(shocked.Left.EyeScale.x, 1.2f, 1e-4) << "started from its own look";
    EXPECT_NEAR(shocked.Right.EyeBrowPos.y, 0.07f, 1e-4);
    EXPECT_NEAR(shocked.Left.EyeBallRot.x, 5, 1e-3) << "a part named by its path";
    // The 0 and 100 come from the stored Shocked look, and 80.5 lands at index 2, the place of
    // frown in the mesh.
    EXPECT_EQ(shocked.MouthBlendShapes, (std::vector<float>{0, 100, 80.5f}));
}

// Smile has index 4 and the file holds two expressions, so indexes 2, 3 and 4 have to be added to
// bring the list to five.
TEST_F(ExpressionAuthoring, AMissingExpressionIsMadeAtItsIndexStartingFromAnother) {
    ExpressionEditOutcome outcome =
        EditExpression(Request(Type::Smile, {"Mouth:blend=smile,90"}, Type::Shocked));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Face& face = Reloaded();
    ASSERT_EQ(face.Expressions().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // An expression's place in the list must equal its type value, which is why the gap before
        // Smile is filled rather than left out.
        EXPECT_EQ(static_cast<size_t>(face.Expressions()[i].Type), i);
        EXPECT_EQ(face.Expressions()[i].MouthBlendShapes.size(), 3u) << "every mouth weight";
    }
    const auto& smile = face.Expressions()[4];
    // Shocked's weights were 0, 100, 0; the edit replaces the 100 at the smile index with 90
    // instead of adding to it.
    EXPECT_EQ(smile.MouthBlendShapes, (std::vector<float>{0, 90, 0}));
    EXPECT_NEAR(smile.Right.EyeBrowPos.y, 0.07f, 1e-4) << "Shocked's look, edited";
    EXPECT_NEAR(face.Expressions()[2].Right.EyeBrowPos.y, 0.07f, 1e-4)
        << "the ones made to fill the gap hold the look it started from";
}

TEST_F(ExpressionAuthoring, ABlendShapePastAnExpressionsWeightsLengthensThemToIt) {
    const std::string shortMouth = R"([{"Type": "Normal", "MouthBlendShapes": [10]}]})";
    Write("Tester.json", kBefore + shortMouth + kAfter);
    // The shape is named by its number here. Index 2 lies past the single stored weight, so the
    // list grows from [10] to [10, 0, 50], with 0 in the slot between.
    ASSERT_TRUE(EditExpression(Request(Type::Normal, {"Mouth:blend=2,50"})).ok);
    EXPECT_EQ(Reloaded().Expressions()[0].MouthBlendShapes, (std::vector<float>{10, 0, 50}));
    // This edit starts from the file the first one wrote, so the three weights have to survive a
    // change that does not touch the mouth.
    ASSERT_TRUE(EditExpression(Request(Type::Normal, {"LeftBrow:position=0,0.01,0"})).ok);
    EXPECT_EQ(Reloaded().Expressions()[0].MouthBlendShapes.size(), 3u)
        << "without such an edit the length stays";
}

TEST_F(ExpressionAuthoring, ErrorsNameTheProblemAndLeaveTheFileAlone) {
    // Cuts the text from the mouth member up to the expressions member. The child object called
    // Mouth is still in kAfter, so the expected error shows that an unset part is not looked up by
    // name unless the request asks for it.
    const std::string noMouth = kBefore.substr(0, kBefore.find(R"("mouth": "Mouth",)")) +
                                kBefore.substr(kBefore.find(R"("expressions")")) + kExpressions +
                                kAfter;
    Write("NoMouth.json", noMouth);
    Write("Plain.json", R"({"name": "Plain"})");
    struct Case {
        ExpressionEditRequest request;
        std::string expected;
    };
    // Each row breaks one rule: a brow has no recorded scale, an eyeball has no recorded position,
    // blend edits belong to the mouth, and the expression to start from must exist. The face holds
    // Normal and Shocked, so starting from Angry fails. The last rows cover templates that lack a
    // mouth, a face or the file itself.
    const Case cases[] = {
        {Request(Type::Normal, {"LeftBrow:scale=2"}),
         "Tester.json: expressions record the position and rotation of \"LeftBrow\", not its "
         "scale"},
        {Request(Type::Normal, {"LeftEye_Ball:position=0,1,0"}),
         "record the rotation of \"LeftEye_Ball\", not its position"},
        {Request(Type::Normal, {"Nose:rotation=0,0,5"}), "\"Nose\" names no object of the face"},
        {Request(Type::Normal, {"Mouth:blend=wink,10"}), "the mouth has no blend shape \"wink\""},
        {Request(Type::Normal, {"LeftEye:blend=open,10"}), "\"LeftEye\" is not the mouth"},
        {Request(Type::Sad, {}, Type::Angry), "the face has no Angry expression to start from"},
        {Request(Type::Normal, {}, {}, "NoMouth.json"), "NoMouth.json: the face has no Mouth"},
        {Request(Type::Normal, {}, {}, "Plain.json"), "Plain.json: no face component (a Face)"},
        {Request(Type::Normal, {}, {}, "Missing.json"), "no such template"},
    };
    // Read once before the loop: no case may change the file, so the same text has to hold after
    // each of them.
    const std::string before = FileText();
    for (const Case& c : cases) {
        ExpressionEditOutcome outcome = EditExpression(c.request);
        EXPECT_FALSE(outcome.ok) << c.expected;
        EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
        EXPECT_EQ(FileText(), before) << c.expected;
    }
    EXPECT_EQ(FileText("NoMouth.json"), noMouth);
}

TEST_F(ExpressionAuthoring, FetchFindsThePartsByNameWhenTheTemplateDoesNotSetThem) {
    std::string bare = kBefore;
    // The strings must match kBefore to the letter, because erase throws when find returns npos.
    // Each one includes its trailing comma, which keeps the remaining JSON valid.
    for (const char* field : {R"("leftBrow": "LeftBrow", )", R"("mouth": "Mouth",)"})
        bare.erase(bare.find(field), std::string(field).size());
    Write("Tester.json", bare + kExpressions + kAfter);
    ExpressionEditOutcome unset =
        EditExpression(Request(Type::Normal, {"LeftBrow:position=0,0.05,0"}));
    // The edit concerns the brow alone, yet the message lists both unset parts.
    EXPECT_NE(unset.error.find("the face has no LeftBrow, Mouth"), std::string::npos)
        << unset.error;
    // Parts are found by name in the whole scene: only this run's copy of the template is there.
    Object::DestroyImmediate(unset.face);
    ExpressionEditRequest request = Request(Type::Normal, {"LeftBrow:position=0,0.05,0"});
    request.fetchParts = true;
    ExpressionEditOutcome outcome = EditExpression(request);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_NEAR(Reloaded().Expressions()[0].Left.EyeBrowPos.y, 0.05f, 1e-4);
    EXPECT_TRUE(FileText().find(R"("leftBrow")") == std::string::npos)
        << "only the expressions are written back";
}
