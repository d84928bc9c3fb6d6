/*
 * Builds object trees from JSON templates and checks the fields, references and error lines that
 * come out. Two components declared here carry many kinds of reflected field and are registered by
 * name, so the JSON can ask for them. A test either parses text and hands it to
 * ObjectTemplate::FromJson, or writes files under a resource root and goes through
 * Resources::Load, which also covers nested templates. Results are read from the tree and from the
 * captured log, so a test that loads in a loop clears the log before each load to keep its counts
 * exact.
 */
#include <vector>

#include "BuildPaths.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;
using testing_support::WriteText;

namespace {

// Written in JSON by the names registered below; a text outside that list, such as "Grumpy", is an
// error and leaves the field alone.
enum class Mood { Calm, Shocked };

// Puts a reference inside a list element, where resolving and remapping have to reach it. It must
// stay an aggregate with bone, offset and weights in this order, because a test builds one from a
// braced list.
struct Pose {
    Ref<Transform> bone;
    Vec3 offset;
    std::vector<float> weights;
    static void Reflect(Reflector<Pose>& r) {
        r.Field("bone", &Pose::bone)
            .Field("offset", &Pose::offset)
            .Field("weights", &Pose::weights);
    }
};

// A list within a list, so that references sit two vectors deep and their storage goes away when
// the outer list is replaced.
struct PoseGroup {
    std::vector<Pose> poses;
    static void Reflect(Reflector<PoseGroup>& r) { r.Field("poses", &PoseGroup::poses); }
};

// Its defaults matter: the bad-entry test expects a field that failed to load to still hold the
// value given here.
class Rig : public Component {
public:
    float speed = 1.5f;
    int count = 3;
    bool loud = false;
    std::string label = "rig";
    Mood mood = Mood::Calm;
    ColorRGBA tint = ColorRGBA::White();
    Ref<GameObject> head;
    Ref<Rig> peer;
    std::vector<Pose> poses;
    std::vector<PoseGroup> groups;

    // The names given here are the JSON keys, and they appear in error lines behind the type, as
    // in "Rig.speed". A key not listed is reported as an unknown field.
    static void Reflect(Reflector<Rig>& r) {
        r.Field("speed", &Rig::speed).Field("count", &Rig::count).Field("loud", &Rig::loud);
        r.Field("label", &Rig::label).Field("mood", &Rig::mood).Field("tint", &Rig::tint);
        r.Field("head", &Rig::head).Field("peer", &Rig::peer).Field("poses", &Rig::poses);
        r.Field("groups", &Rig::groups);
    }
};

// Reflects just its own field. The inherited ones load because the registration below names Rig as
// the base.
class FancyRig : public Rig {
public:
    float extra = 0;
    static void Reflect(Reflector<FancyRig>& r) { r.Field("extra", &FancyRig::extra); }
};

}  // namespace

// The names and registrations stand outside the unnamed namespace, which is closed for them and
// opened again afterwards.
ENGINE_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Shocked, "Shocked"});
ENGINE_REGISTER_COMPONENT(Rig, engine::Component)
ENGINE_REGISTER_COMPONENT(FancyRig, Rig)

namespace {

// Tree of Character, Body and Head. The component sits on the root and refers to objects below it
// by path. The two poses write their offset in different forms, a list and an object with just x,
// and the second leaves out its weights.
const char* kCharacter = R"({
  "name": "Character", "position": [1, 2, 3], "rotation": [0, 0, 90],
  "components": [{"type": "FancyRig", "speed": 4, "count": 7, "loud": true, "label": "bob",
                  "mood": "Shocked", "tint": "#ff000080", "extra": 2, "head": "Body/Head",
                  "peer": "", "poses": [{"bone": "Body/Head", "offset": [0, 1, 0], "weights": [100, -50]},
                                        {"bone": "Body", "offset": {"x": 2}}]}],
  "children": [{"name": "Body", "children": [{"name": "Head", "position": [0, 1.5, 0], "active": false}]}]
})";

class Templates : public testing_support::EngineTest {};

}  // namespace

// The same kind of path text has to resolve to three target types: a GameObject for head, a
// Transform for bone and a component for peer.
TEST_F(Templates, LoadEveryKindOfFieldAndResolvePathsInsideTheTemplate) {
    auto tpl = ObjectTemplate::FromJson(Json::parse(kCharacter), "test/character.json");
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    const auto* rig = tpl->root().GetComponent<FancyRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->speed, 4);
    EXPECT_EQ(rig->count, 7);
    EXPECT_TRUE(rig->loud);
    EXPECT_EQ(rig->label, "bob");
    EXPECT_EQ(rig->mood, Mood::Shocked);
    // The last two hex digits of the tint are the alpha: 0x80 is 128, so about 0.502 of 255.
    EXPECT_NEAR(rig->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(rig->extra, 2);
    EXPECT_EQ(rig->head.get()->name(), "Head");
    EXPECT_EQ(rig->peer.get(), rig);
    ASSERT_EQ(rig->poses.size(), 2u);
    EXPECT_EQ(rig->poses[1].bone.get()->gameObject()->name(), "Body");
    EXPECT_EQ(rig->poses[1].offset.x, 2);
    EXPECT_EQ(rig->poses[0].weights, (std::vector<float>{100, -50}));
}

// Copies twice, first from the template and then from that copy, so remapping is checked from both
// kinds of source. A reference into the copied tree must point at the new tree's own object.
TEST_F(Templates, InstantiateRemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
    auto tpl = ObjectTemplate::FromJson(Json::parse(kCharacter), "test/character.json");
    GameObject* outside = GameObject::Create("outside");
    // The JSON already gives two poses, so this one is found at index 2 in each copy. Its bone
    // belongs to no part of the template, so there is nothing to remap it to.
    tpl->mutableRoot().GetComponent<FancyRig>()->poses.push_back({outside->transform(), {}, {}});

    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* a = Instantiate(*tpl, parent->transform());
    // This overload takes a placement that replaces the copied one: y becomes -5 where the
    // template says 2.
    GameObject* b = Instantiate(*a, Vec3{0, -5, 0}, Quat::Identity());
    for (GameObject* copy : {a, b}) {
        auto* rig = copy->GetComponent<FancyRig>();
        EXPECT_EQ(rig->head.get(), copy->transform()->Find("Body/Head")->gameObject());
        EXPECT_EQ(rig->peer.get(), rig);
        EXPECT_EQ(rig->poses[0].bone.get(), copy->transform()->Find("Body/Head"));
        EXPECT_EQ(rig->poses[2].bone.get(), outside->transform()) << "outside the tree: kept";
        EXPECT_EQ(rig->extra, 2);
        EXPECT_FALSE(copy->transform()->Find("Body/Head")->gameObject()->activeSelf());
    }
    // The template's x of 1 is local, and the parent stands at 10, which gives 11 in the world.
    EXPECT_NEAR(a->transform()->position().x, 11, 1e-5) << "local placement kept under the parent";
    EXPECT_NEAR(b->transform()->position().y, -5, 1e-5);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 90, 1e-3);
}

// One faulty entry must not cost the others: FromJson still returns a tree, and each fault leaves
// its own line.
TEST_F(Templates, BadEntriesAreReportedWithFileObjectAndFieldAndLoadingGoesOn) {
    const char* broken = R"({"name": "Root", "components": [
        {"type": "Rig", "speed": "fast", "nonsense": 1, "count": 2.5, "head": "Nowhere/At/All"},
        {"type": "NoSuchComponent"}],
      "children": [{"name": "Kid", "components": [{"type": "Rig", "mood": "Grumpy", "count": 9}]}]})";
    auto tpl = ObjectTemplate::FromJson(Json::parse(broken), "levels/broken.json");
    ASSERT_NE(tpl, nullptr);
    // Four come from the first Rig (the text for speed, the unknown key, 2.5 for a whole number,
    // the path to nowhere), one from the unregistered type and one from the Kid's mood.
    EXPECT_EQ(log_.Count(LogLevel::Error), 6) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Error, "levels/broken.json: object \"/\" field \"Rig.speed\""),
              1)
        << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Error, "field \"Rig.nonsense\": unknown field"), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error, "unknown component type \"NoSuchComponent\""), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error, "object \"Kid\" field \"Rig.mood\""), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error, "\"Nowhere/At/All\" names no object"), 1);
    const Rig* rig = tpl->root().GetComponent<Rig>();
    EXPECT_EQ(rig->speed, 1.5f) << "defaults stay";
    EXPECT_EQ(tpl->root().child(0)->GetComponent<Rig>()->count, 9) << "the rest still loads";
}

// An instance entry changes the nested tree in three ways: its own keys apply to the instance's
// root, "overrides" reaches deeper objects by path, and "children" adds to those already there. A
// component entry whose type the root already has updates that component, so label changes while
// speed stays 4.
TEST_F(Templates, NestedTemplateInstancesTakeOverrides) {
    Resources::SetRoot(TEST_DATA_DIR);
    const char* outer = R"({"name": "Level", "children": [
        {"template": "templates/character.json", "name": "Hero", "position": [5, 0, 0],
         "components": [{"type": "FancyRig", "label": "hero"}],
         "overrides": {"Body/Head": {"active": true, "scale": 2, "children": [{"name": "Cap"}]}},
         "children": [{"name": "Hat"}]}]})";
    auto tpl = ObjectTemplate::FromJson(Json::parse(outer), "levels/outer.json");
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    Transform* hero = tpl->mutableRoot().transform()->Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->localPosition().x, 5);
    auto* rig = hero->gameObject()->GetComponent<FancyRig>();
    EXPECT_EQ(rig->label, "hero");
    EXPECT_EQ(rig->speed, 4) << "values of the nested template stay";
    EXPECT_EQ(rig->head.get(), hero->Find("Body/Head")->gameObject());
    EXPECT_TRUE(hero->Find("Body/Head")->gameObject()->activeSelf());
    // A single number for scale applies to every axis, so y is 2 as well.
    EXPECT_EQ(hero->Find("Body/Head")->localScale().y, 2);
    EXPECT_NE(hero->Find("Hat"), nullptr);
    EXPECT_NE(hero->Find("Body/Head/Cap"), nullptr) << "an override adds children where it points";
    Resources::SetRoot(GAME_SOURCE_ASSETS);
}

TEST_F(Templates, ANameThatIsNotATextIsReportedNamingFileAndFieldAndTheRestLoads) {
    const char* names[] = {"5", "[]", "{\"a\": 1}", "null", "true"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        log_.Clear();
        // Doubled braces stand for literal ones in fmt, and {0} puts the same bad name on the root
        // and on its first child.
        std::string text = fmt::format(
            R"({{"name": {0}, "components": [{{"type": "Rig", "count": 4}}],
                "children": [{{"name": {0}, "position": [1, 2, 3]}}, {{"name": "Kid"}}]}})",
            name);
        auto tpl = ObjectTemplate::FromJson(Json::parse(text), "levels/names.json");
        ASSERT_NE(tpl, nullptr);
        // One for the root and one for the first child; "Kid" is a proper text.
        EXPECT_EQ(log_.Count(LogLevel::Error), 2) << log_.Dump();
        EXPECT_EQ(log_.Count(LogLevel::Error,
                             "levels/names.json: object \"/\" field \"name\": expected a text"),
                  1)
            << log_.Dump();
        // The child keeps the default name, and the error line identifies it by that name.
        EXPECT_EQ(log_.Count(LogLevel::Error, "object \"GameObject\" field \"name\""), 1);
        EXPECT_EQ(tpl->root().name(), "GameObject");
        EXPECT_EQ(tpl->root().GetComponent<Rig>()->count, 4);
        ASSERT_EQ(tpl->root().childCount(), 2u);
        EXPECT_EQ(tpl->root().child(1)->name(), "Kid");
    }
}

TEST_F(Templates, DeepOrLongValuesAreNeverFormattedWholeIntoAMessage) {
    // Built by moves only: copying a value this deep would itself recurse once per level.
    auto make = [](int kind) {
        Json value = Json::array();
        // Kind 0 ends as 10001 lists around a single number, kind 1 is one flat list of 10000
        // numbers, and kind 2 is a text of 100000 characters.
        if (kind == 0) {
            value.push_back(1);
            for (int i = 0; i < 10000; ++i) {
                Json outer = Json::array();
                outer.push_back(std::move(value));
                value = std::move(outer);
            }
        } else if (kind == 1) {
            for (int i = 0; i < 10000; ++i) value.push_back(i);
        } else {
            value = std::string(100000, 'x');
        }
        return value;
    };
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        log_.Clear();
        Json component = {{"type", "Rig"}};
        // A fresh value is made for each field, since sharing one would need the deep copy that
        // must be avoided.
        component["label"] = make(kind);
        component["poses"] = make(kind);
        Json entry = {{"name", "Root"}};
        entry["position"] = make(kind);
        entry["components"] = Json::array();
        entry["components"].push_back(std::move(component));
        auto tpl = ObjectTemplate::FromJson(entry, "levels/deep.json");
        ASSERT_NE(tpl, nullptr);
        // A lower bound, because the number of faults depends on the kind: the long text is a
        // valid label, a list is not.
        EXPECT_GE(log_.Count(LogLevel::Error, "levels/deep.json"), 1) << log_.Dump();
        for (const LogEntry& e : log_.entries) EXPECT_LT(e.message.size(), 300u) << e.message;
    }
}

// Excess depth refuses the whole file, unlike a bad field, which is skipped while the rest loads.
// The smallest depth is just past the bound of 64; the largest would exhaust the stack of a reader
// that recursed without limit.
TEST_F(Templates, AFileNestedBeyondTheBoundIsRefusedWithOneLineAndNoObject) {
    TempFolder assets;
    Resources::SetRoot(assets.path());
    for (int depth : {100, 10000, 100000}) {
        SCOPED_TRACE(depth);
        std::string file = fmt::format("deep{}.json", depth);
        // The brackets balance, so the text is well-formed JSON and its depth is the one reason to
        // refuse it.
        WriteText(assets.path() / file, R"({"name": "Root", "position": )" +
                                            std::string(static_cast<size_t>(depth), '[') +
                                            std::string(static_cast<size_t>(depth), ']') + "}");
        log_.Clear();
        EXPECT_EQ(Resources::Load<ObjectTemplate>(file), nullptr);
        ASSERT_EQ(log_.Count(LogLevel::Error), 1) << log_.Dump();
        EXPECT_EQ(log_.Count(LogLevel::Error, file + ": the template is nested deeper than 64"), 1)
            << log_.Dump();
    }
}

TEST_F(Templates, AComponentListedTwiceInAnInstanceKeepsTheReferencesOfItsLastEntry) {
    TempFolder assets;
    Resources::SetRoot(assets.path());
    WriteText(assets.path() / "inner.json", R"({"name": "Inner", "components": [{"type": "Rig"}],
        "children": [{"name": "Body", "children": [{"name": "Head"}]}]})");
    // The first entry's lists are replaced by the second's while its references to "Body" are
    // still waiting to be resolved; the nested lists' storage is freed with them.
    WriteText(assets.path() / "outer.json", R"({"template": "inner.json", "components": [
        {"type": "Rig", "poses": [{"bone": "Body"}, {"bone": "Body"}, {"bone": "Body"}],
         "groups": [{"poses": [{"bone": "Body"}, {"bone": "Body"}]}, {"poses": [{"bone": "Body"}]}]},
        {"type": "Rig", "poses": [{"bone": "Body/Head"}], "head": "Body",
         "groups": [{"poses": [{"bone": "Body/Head"}]}]}]})");
    auto tpl = Resources::Load<ObjectTemplate>("outer.json");
    ASSERT_NE(tpl, nullptr) << log_.Dump();
    // The references of the replaced entry must be dropped quietly, not resolved late or reported.
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
    const Rig* rig = tpl->root().GetComponent<Rig>();
    // The later list replaces the earlier one: one pose remains, not four, and its bone is the
    // Head rather than the Body.
    ASSERT_EQ(rig->poses.size(), 1u);
    EXPECT_EQ(rig->poses[0].bone.get(), tpl->root().transform()->Find("Body/Head"));
    EXPECT_EQ(rig->head.get()->name(), "Body");
    ASSERT_EQ(rig->groups.size(), 1u);
    ASSERT_EQ(rig->groups[0].poses.size(), 1u);
    EXPECT_EQ(rig->groups[0].poses[0].bone.get(), tpl->root().transform()->Find("Body/Head"));
}
