/*
 * Edits the poses kept in a character's HumanReactions through EditPose and checks what is written
 * back. As the template text is built from three parts, the tests can require that nothing around
 * the poses changes. A test makes a request, adds its edits, runs it and then compares the raw
 * text for number format and the reloaded character for values and targets. Other tests cover
 * poses that have to be made first, a file with two characters, and requests that must fail
 * without touching the disk.
 */
#include "app/PoseAuthoring.h"

#include <gtest/gtest.h>

#include "TemplateEditing.h"
#include "humans/HumanBase.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace app;
using namespace engine;
using Type = HumanReactionType;

namespace {

// The template is written in three pieces so that a test can tell the poses from the rest.
const std::string kBefore = R"({
  "name": "Tester",
  "comment": "laid out by hand",
  "components": [
    {"type": "HumanBase", "head": "Body/Head", "chestShakeForce": 2.5,
     "HumanReactions": )";
// Idle is at index 0 and Shocked at index 1. Shocked puts the head at 1.7 and turns it by 10,
// unlike Idle, so a test can tell which pose an edit started from. Its Face record has a null
// target and a value for smile alone, which leaves the target and blink to be filled in by the
// edit. The closing brace of the HumanBase component is part of this text.
const std::string kPoses = R"([
      {"Type": "Idle", "TransformInfos": [{"Path": "Body/Head", "Target": "Body/Head",
        "Position": [0, 1.5, 0], "Rotation": [0, 0, 0], "Scale": [1, 1, 1]}]},
      {"Type": "Shocked", "TransformInfos": [{"Path": "Body/Head", "Target": "Body/Head",
        "Position": [0, 1.7, 0], "Rotation": [0, 0, 10], "Scale": [1, 1, 1]}],
       "BlendShapeInfos": [{"Path": "Face", "Target": null,
                            "BlendShapeValues": [{"Name": "smile", "Index": 0, "Value": 0.0}]}]}
    ]})";
// The head rests at 1.5 in the scene. An edit that did not load Shocked first would therefore
// record 1.5 instead of 1.7.
const std::string kAfter = R"(
  ],
  "children": [
    {"name": "Body", "children": [{"name": "Head", "position": [0, 1.5, 0]}]},
    {"name": "Face", "components": [{"type": "SkinnedMeshRenderer", "mesh": "face.json"}]}
  ]
}
)";
// Two shapes, smile at index 0 and blink at index 1, so 2 is the first index out of range.
const std::string kFaceMesh = R"({"vertices": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2],
  "blendShapes": [{"name": "smile", "vertices": [0, 0, 1, 0, 0, 1, 0, 0, 1]},
                  {"name": "blink", "vertices": [0, 1, 0, 0, 1, 0, 0, 1, 0]}]})";

// Two characters in one file, so a request has to say which one it means. The chestShakeForce on A
// tells the two apart in the text and after loading.
const std::string kPair = R"({"name": "Pair", "children": [
  {"name": "A", "components": [{"type": "HumanBase", "chestShakeForce": 3}]},
  {"name": "B", "components": [{"type": "HumanBase"}]}
]}
)";

using testing_support::ParsedEdit;

// Edits, the character and target fetching are left for the test to set on the returned request.
PoseEditRequest Request(Type reaction, std::optional<Type> from = {},
                        std::string templatePath = "Tester.json") {
    PoseEditRequest request;
    request.templatePath = std::move(templatePath);
    request.reaction = reaction;
    request.from = from;
    return request;
}

class PoseAuthoring : public testing_support::TemplateEditingTest {
protected:
    // Pair.json is written for every test, not just the one that edits it, so the error test can
    // also check that it is left alone.
    PoseAuthoring() : TemplateEditingTest("Tester.json") {
        Write("Tester.json", kBefore + kPoses + kAfter);
        Write("face.json", kFaceMesh);
        Write("Pair.json", kPair);
    }
    // The character as the file now describes it.
    HumanBase& Reloaded() { return *ReloadedRoot().GetComponent<HumanBase>(); }
};

}  // namespace

TEST_F(PoseAuthoring, EditedPoseIsWrittenBackAndTheRestOfTheFileKept) {
    PoseEditRequest request = Request(Type::Shocked);
    request.edits = {ParsedEdit("Body/Head:rotation=0,0,15"), ParsedEdit("Face:blend=blink,80")};
    PoseEditOutcome outcome = EditPose(request);
    ASSERT_TRUE(outcome.ok) << outcome.error;

    std::string text = FileText();
    EXPECT_TRUE(text.starts_with(kBefore)) << text;
    EXPECT_TRUE(text.ends_with("}" + kAfter)) << "only the poses member changes:\n" << text;
    // The value is held as a float, and 1.7 as a float is really about 1.70000005, so the text
    // would show extra digits if it were written in full.
    EXPECT_NE(text.find("\"Position\": [0, 1.7, 0]"), std::string::npos)
        << "numbers stored as written, short lists on one line:\n"
        << text;

    EXPECT_NE(text.find("{\"Name\": \"blink\", \"Index\": 1, \"Value\": 80.0}"), std::string::npos)
        << "whole weights keep the point the file gave them:\n"
        << text;

    HumanBase& human = Reloaded();
    EXPECT_EQ(human.chestShakeForce, 2.5f);
    ASSERT_EQ(human.HumanReactions.size(), 2u);
    const HumanReaction& idle = human.HumanReactions[0];
    EXPECT_EQ(idle.TransformInfos[0].Rotation.z, 0) << "other poses keep their values";
    const HumanReaction& shocked = human.HumanReactions[1];
    ASSERT_EQ(shocked.TransformInfos.size(), 1u);
    // The pose had 10 and the edit says 15; the result is 15, so an edit sets the value and does
    // not add to it.
    EXPECT_NEAR(shocked.TransformInfos[0].Rotation.z, 15, 1e-3);
    EXPECT_EQ(shocked.TransformInfos[0].Position.y, 1.7f) << "the pose was loaded before editing";
    // The target has to be the object in the freshly loaded tree, found through the path, not just
    // any non-null pointer.
    EXPECT_EQ(shocked.TransformInfos[0].Target.get(),
              reloaded_->mutableRoot().transform()->Find("Body/Head"));
    // The stored record had the path Face but no target. It must be matched by path and completed,
    // or the pose would end up with two records for the same mesh.
    ASSERT_EQ(shocked.BlendShapeInfos.size(), 1u)
        << "the record of that path takes the edited mesh";
    const HumanReaction::BlendShapeInfo& face = shocked.BlendShapeInfos[0];
    EXPECT_EQ(face.Path, "Face");
    EXPECT_NE(face.Target.get(), nullptr);
    // The file had a value for smile alone; blink is added at its mesh index and smile keeps its
    // 0.
    ASSERT_EQ(face.BlendShapeValues.size(), 2u);
    EXPECT_EQ(face.BlendShapeValues[1].Name, "blink");
    EXPECT_EQ(face.BlendShapeValues[1].Value, 80);
    EXPECT_EQ(face.BlendShapeValues[0].Value, 0);
}

TEST_F(PoseAuthoring, RecordedNumbersKeepFourDecimalsAndNoNegativeZero) {
    PoseEditRequest request = Request(Type::Shocked);
    // Rounding to four decimals turns 1.23456 into 1.2346 and 2.00004 into 2. The tiny negative
    // number would round to -0, which has to be written as 0.
    request.edits = {ParsedEdit("Body/Head:position=1.23456,-0.00001,2.00004"),
                     ParsedEdit("Face:blend=smile,-0.00001"),
                     ParsedEdit("Face:blend=blink,33.33333")};
    ASSERT_TRUE(EditPose(request).ok);
    std::string text = FileText();
    EXPECT_NE(text.find("\"Position\": [1.2346, 0, 2]"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"Name\": \"smile\", \"Index\": 0, \"Value\": 0.0}"), std::string::npos)
        << "a member the file writes with a point keeps it, and never as -0.0:\n"
        << text;
    EXPECT_NE(text.find("{\"Name\": \"blink\", \"Index\": 1, \"Value\": 33.3333}"),
              std::string::npos)
        << text;
}

// Celebrate has index 3 and the file ends at index 1, so Damaged at index 2 is made as well. That
// filler stays empty; the records of Shocked go to Celebrate alone.
TEST_F(PoseAuthoring, MissingPoseIsMadeAtItsIndexFromAnotherPose) {
    PoseEditRequest request = Request(Type::Celebrate, Type::Shocked);
    request.edits = {ParsedEdit("Body:scale=1.25")};
    ASSERT_TRUE(EditPose(request).ok);
    HumanBase& human = Reloaded();
    ASSERT_EQ(human.HumanReactions.size(), 4u);
    EXPECT_EQ(human.HumanReactions[2].Type, Type::Damaged);
    EXPECT_TRUE(human.HumanReactions[2].TransformInfos.empty());
    const HumanReaction& celebrate = human.HumanReactions[3];
    EXPECT_EQ(celebrate.Type, Type::Celebrate);
    // The copied head record comes first and the newly edited Body is added behind it, so the
    // order of existing records is kept.
    ASSERT_EQ(celebrate.TransformInfos.size(), 2u) << "records what Shocked records, and Body";
    EXPECT_EQ(celebrate.TransformInfos[0].Path, "Body/Head");
    EXPECT_EQ(celebrate.TransformInfos[0].Position.y, 1.7f);
    EXPECT_NEAR(celebrate.TransformInfos[0].Rotation.z, 10, 1e-3);
    EXPECT_EQ(celebrate.TransformInfos[1].Path, "Body");
    EXPECT_EQ(celebrate.TransformInfos[1].Scale.x, 1.25f);
}

TEST_F(PoseAuthoring, ErrorsNameTheProblemAndLeaveTheFileAlone) {
    struct Case {
        std::string templatePath;
        std::vector<std::string> edits;
        std::optional<Type> from;
        bool fetch;
        std::string expected;
    };
    // The rows cover a bad template path, an edit aimed at an unknown object, mesh or shape, a
    // starting pose that is not in the file, and a file with two characters when none is chosen.
    // Shape "2" fails because the mesh has indexes 0 and 1.
    const Case cases[] = {
        {"Missing.json", {}, {}, false, "Missing.json: no such template"},
        {"../Tester.json", {}, {}, false, "no such template"},
        {"Tester.json", {"Body/Nose:rotation=0,0,1"}, {}, false, "\"Body/Nose\" names no object"},
        {"Tester.json", {"Body:blend=0,10"}, {}, false, "\"Body\" has no skinned mesh"},
        {"Tester.json", {"Face:blend=2,10"}, {}, false, "no blend shape \"2\" (2 shapes)"},
        {"Tester.json", {"Face:blend=grin,10"}, {}, false, "no blend shape \"grin\""},
        {"Tester.json", {}, Type::Damaged, false, "no Damaged pose to start from"},
        {"Pair.json", {}, {}, false, "several characters (\"A\", \"B\")"},
    };
    const std::string before = FileText();
    for (const Case& c : cases) {
        PoseEditRequest request = Request(Type::Shocked, c.from, c.templatePath);
        for (const std::string& e : c.edits) request.edits.push_back(ParsedEdit(e));
        request.fetchTargets = c.fetch;
        PoseEditOutcome outcome = EditPose(request);
        EXPECT_FALSE(outcome.ok) << c.expected;
        EXPECT_NE(outcome.error.find(c.expected), std::string::npos) << outcome.error;
        EXPECT_EQ(FileText(), before) << c.expected;
        // The last row aims at Pair.json, so Tester.json staying the same would not be proof
        // enough.
        EXPECT_EQ(FileText("Pair.json"), kPair) << c.expected;
    }
    // Comparing the whole listing catches a stray file under whatever name it might have been
    // left.
    EXPECT_EQ(assets_.Entries(),
              (std::vector<std::string>{"Pair.json", "Tester.json", "face.json"}))
        << "no temporary file left behind";
}

TEST_F(PoseAuthoring, ChosenCharacterGetsItsFirstPosesBesideItsOtherFields) {
    PoseEditRequest request = Request(Type::Idle, {}, "Pair.json");
    request.character = "B";
    // A dot names the character's own object. It is recorded with an empty path, as checked below.
    request.edits = {ParsedEdit(".:scale=2")};
    ASSERT_TRUE(EditPose(request).ok);
    std::string text = FileText("Pair.json");
    // The text searched for has no further members after the type, so it first matches at B. The
    // prefix up to there holds all of A, which must come through unchanged.
    EXPECT_TRUE(text.starts_with(kPair.substr(0, kPair.find("{\"type\": \"HumanBase\"}]}"))))
        << text;
    // B had no HumanReactions member, so one is added to its component behind the type.
    EXPECT_NE(text.find("{\"type\": \"HumanBase\", \"HumanReactions\": [\n"), std::string::npos)
        << text;
    // Loaded directly because the edited file is Pair.json rather than the fixture's Tester.json.
    // The result is kept in reloaded_ so that the objects a and b point to stay alive during the
    // checks.
    reloaded_ = ObjectTemplate::LoadFromFile(assets_ / "Pair.json", "Pair.json");
    auto* a =
        reloaded_->mutableRoot().transform()->Find("A")->gameObject()->GetComponent<HumanBase>();
    auto* b =
        reloaded_->mutableRoot().transform()->Find("B")->gameObject()->GetComponent<HumanBase>();
    EXPECT_TRUE(a->HumanReactions.empty());
    EXPECT_EQ(a->chestShakeForce, 3);
    ASSERT_EQ(b->HumanReactions.size(), 1u);
    ASSERT_EQ(b->HumanReactions[0].TransformInfos.size(), 1u);
    EXPECT_EQ(b->HumanReactions[0].TransformInfos[0].Path, "");
    EXPECT_EQ(b->HumanReactions[0].TransformInfos[0].Target.get(), b->transform());
    // A single scale number applies to all three axes.
    EXPECT_EQ(b->HumanReactions[0].TransformInfos[0].Scale, (math::Vec3{2, 2, 2}));
}

TEST_F(PoseAuthoring, FetchRefusesAPosePathThatNamesNothing) {
    std::string poses = kPoses;
    // The last match is the record in Shocked, so Idle keeps its valid path. The 19 is the length
    // of the replaced text, quotes included. Target still says Body/Head, which means the error
    // has to come from the path.
    poses.replace(poses.rfind("\"Path\": \"Body/Head\""), 19, "\"Path\": \"Body/Neck\"");
    Write("Tester.json", kBefore + poses + kAfter);
    PoseEditRequest request = Request(Type::Shocked);
    // No edits are given, so the refusal comes from looking up the stored paths and not from an
    // edit.
    request.fetchTargets = true;
    PoseEditOutcome outcome = EditPose(request);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("pose Shocked: path \"Body/Neck\" names no object"),
              std::string::npos)
        << outcome.error;
    // The comparison uses the altered text, since that is what was on disk before the request.
    EXPECT_EQ(FileText(), kBefore + poses + kAfter);
}
