/*
 * Runs EditDress on a small character template and ParseDress on short texts, checking both the
 * accepted and the refused inputs. The fixture writes a model, its nested torso, a body mesh and
 * four materials before each test body runs. A test then edits Big.json by name, loads the file
 * again and looks at the dresser, the body and the shirt, so what it checks is what reached the
 * disk. Refused edits are judged by their error text and by the file keeping its contents.
 */
#include "app/DressAuthoring.h"

#include <gtest/gtest.h>

#include "TemplateEditing.h"
#include "humans/BigGuy_CharCustomize.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace app;
using namespace engine;

namespace {

// A model whose body and shirt come through a nested template's overrides, as a character's do.
const std::string kModel = R"({
  "name": "Big",
  "comment": "laid out by hand",
  "components": [
    {"type": "BigGuy_AssetsList", "BodyObject": "Torso/Body", "ShirtObject": "Torso/Shirt",
     "SkinMaterials": ["skin0.json", "skin1.json"], "ClothesMaterials": ["cloth0.json", "cloth1.json"]},
    {"type": "BigGuy_CharCustomize", "openMouthBS": 25}
  ],
  "children": [
    {"template": "torso.json", "name": "Torso", "overrides": {
      "Body": {"components": [{"type": "SkinnedMeshRenderer", "materials": ["skin0.json", "cloth0.json"]}]}
    }}
  ]
}
)";
// Body has no materials of its own here; they come from the override in Big.json. Shirt carries
// its material in this file, so the edit has to reach objects set up in both ways.
const std::string kTorso = R"({"name": "Torso", "children": [
  {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "body.json"}]},
  {"name": "Shirt", "components": [{"type": "MeshRenderer", "materials": ["cloth0.json"]}]}]})";
// The order of the shapes matters: weights are compared by position, and belly is the fourth, so
// its weight is at index 3.
const std::string kBodyMesh = R"({"vertices": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2],
  "blendShapes": [{"name": "a", "vertices": [0, 0, 1, 0, 0, 1, 0, 0, 1]},
                  {"name": "b", "vertices": [0, 0, 1, 0, 0, 1, 0, 0, 1]},
                  {"name": "c", "vertices": [0, 0, 1, 0, 0, 1, 0, 0, 1]},
                  {"name": "belly", "vertices": [0, 1, 0, 0, 1, 0, 0, 1, 0]}]})";

class DressAuthoring : public testing_support::TemplateEditingTest {
protected:
    DressAuthoring() : TemplateEditingTest("Big.json") {
        Write("Big.json", kModel);
        Write("torso.json", kTorso);
        Write("body.json", kBodyMesh);
        for (const char* m : {"skin0.json", "skin1.json", "cloth0.json", "cloth1.json"})
            Write(m, R"({"shader": "Lit"})");
    }
    GameObject& Reloaded() { return ReloadedRoot(); }
    // An unset material gives an empty string, so it fails the comparison with a file name instead
    // of crashing the test.
    static std::string MaterialName(const std::shared_ptr<Material>& m) {
        return m ? m->assetPath() : "";
    }
};

}  // namespace

TEST_F(DressAuthoring, TheDressIsWrittenBackAndTheTemplateLoadsDressed) {
    // The numbers are body, shirt and shorts in that order, and they count from 0: body 1 is V2,
    // shirt 2 is No and shorts 1 is V2.
    DressEditRequest request{"Big.json", 1, 2, 1};
    DressEditOutcome outcome = EditDress(request);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_NE(outcome.model, nullptr);

    // The start of the raw text is compared because a reload would not show lost formatting or a
    // dropped "comment" member.
    const std::string text = testing_support::ReadText(assets_ / "Big.json");
    EXPECT_TRUE(text.starts_with("{\n  \"name\": \"Big\",\n  \"comment\": \"laid out by hand\""))
        << text;
    GameObject& model = Reloaded();
    auto* dresser = model.GetComponent<BigGuy_CharCustomize>();
    EXPECT_EQ(dresser->bodyType, BigGuy_CharCustomize::BodyType::V2);
    EXPECT_EQ(dresser->shirtType, BigGuy_CharCustomize::ShirtType::No);
    EXPECT_EQ(dresser->shortsType, BigGuy_CharCustomize::ShortsType::V2);
    EXPECT_EQ(dresser->BodyTyp(), 1);
    EXPECT_EQ(dresser->ShirtTyp(), 2);
    EXPECT_EQ(dresser->ShortsTyp(), 1);
    EXPECT_EQ(dresser->openMouthBS, 25) << "the rest of the dresser is kept";
    auto* body = model.transform()->Find("Torso/Body")->GetComponent<SkinnedMeshRenderer>();
    // The 25 in the first slot equals the openMouthBS of the dresser, and body V2 puts the belly
    // shape at 100.
    EXPECT_EQ(body->blendShapeWeights(), (std::vector<float>{25, 0, 0, 100}));
    ASSERT_EQ(body->sharedMaterials().size(), 2u);
    EXPECT_EQ(MaterialName(body->sharedMaterials()[0]), "skin1.json");
    // The shirt choice is No, so cloth1 in the second slot of the body has to come from shorts
    // choice 1.
    EXPECT_EQ(MaterialName(body->sharedMaterials()[1]), "cloth1.json");
    GameObject* shirt = model.transform()->Find("Torso/Shirt")->gameObject();
    EXPECT_FALSE(shirt->activeSelf());
    EXPECT_EQ(MaterialName(shirt->GetComponent<MeshRenderer>()->sharedMaterial()), "cloth0.json")
        << "a hidden shirt keeps its material";

    // Dressed again with a shirt: shown again, in its material.
    ASSERT_TRUE(EditDress({"Big.json", 0, 1, 0}).ok);
    GameObject& again = Reloaded();
    GameObject* shirtAgain = again.transform()->Find("Torso/Shirt")->gameObject();
    EXPECT_TRUE(shirtAgain->activeSelf());
    // This time the shorts are 0 and the shirt is 1, so cloth1 on the shirt cannot have come from
    // the shorts choice.
    EXPECT_EQ(MaterialName(shirtAgain->GetComponent<MeshRenderer>()->sharedMaterial()),
              "cloth1.json");
    // Going back to body 0 must clear the belly weight that the first edit left at 100 in the
    // file.
    EXPECT_EQ(again.transform()
                  ->Find("Torso/Body")
                  ->GetComponent<SkinnedMeshRenderer>()
                  ->blendShapeWeights()[3],
              0);
}

TEST_F(DressAuthoring, BadRequestsLeaveTheFileAsItWas) {
    testing_support::WriteText(assets_ / "NoDresser.json", R"({"name": "Plain"})");
    testing_support::WriteText(
        assets_ / "NoList.json",
        R"({"name": "Half", "components": [{"type": "BigGuy_CharCustomize"}]})");
    struct Case {
        const char* file;
        const char* error;
    };
    // A path that climbs out of the assets folder gets the same answer as a file that does not
    // exist.
    const Case cases[] = {{"Missing.json", "no such template"},
                          {"NoDresser.json", "no dresser component"},
                          {"NoList.json", "no BigGuy_AssetsList"},
                          {"../outside.json", "no such template"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A file that does not exist is remembered as empty text, which skips the comparison
        // below; reading it again after the edit would make no sense.
        const std::string before = std::filesystem::exists(assets_ / c.file)
                                       ? testing_support::ReadText(assets_ / c.file)
                                       : "";
        DressEditOutcome outcome = EditDress({c.file, 1, 1, 1});
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        if (!before.empty()) {
            EXPECT_EQ(testing_support::ReadText(assets_ / c.file), before);
        }
    }
}

TEST(DressParsing, ChoicesAreReadByNameInTheOrderBodyShirtShorts) {
    struct Case {
        const char* text;
        bool ok;
        int body, shirt, shorts;
    };
    // V1 reads as 0, V2 as 1 and No as 2, so "V2,No,V1" gives 1, 2, 0. No is accepted for the
    // shirt but refused for the shorts, as "V1,No,No" shows. The zeros in the refused rows are
    // fillers that are not compared.
    const Case cases[] = {{"V2,No,V1", true, 1, 2, 0},  {"V1,V2,V2", true, 0, 1, 1},
                          {"V1,V1", false, 0, 0, 0},    {"V3,No,V1", false, 0, 0, 0},
                          {"V1,No,No", false, 0, 0, 0}, {"", false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh request for each case keeps numbers parsed earlier from making a later case
        // pass.
        DressEditRequest request;
        std::string error;
        EXPECT_EQ(ParseDress(c.text, request, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.shirt, c.shirt);
        EXPECT_EQ(request.shorts, c.shorts);
    }
}
