/*
 * Edits one recorded pose in a character's template file. PoseEdit::Parse turns text into edits;
 * EditPose runs them through Edit, which finds the character in the JSON, builds the template as
 * live objects, loads a starting pose onto them, applies the edits, saves the pose and writes the
 * poses back. The order matters, because the edits change live objects and the save takes the pose
 * from those. Helpers report problems by throwing PoseError, which EditPose turns into a message,
 * and the file is written last, so an edit refused earlier leaves it as it was.
 */
#include "humans/PoseAuthoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "humans/HumanBase.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/JsonTextEdit.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/storage/Files.h"

namespace {

using engine::Json;
using engine::JsonPath;
using engine::OrderedJson;
using Kind = PoseEdit::Kind;

constexpr const char* kPosesField = "HumanReactions";
constexpr double kStoredPrecision = 1e4;  // poses are stored to four decimals

// Thrown inside this file only, turned into the outcome's message at the top.
struct PoseError {
    std::string message;
};

// Accepts a text only if the whole of it is one finite number: "1.5" passes, while "1.5x", " 2",
// "inf", "1e99" and an empty text give nothing.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Keeps empty pieces, so "1,,3" gives three parts and an empty text gives one empty part; callers
// check count and content. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        // At the last part comma is npos, and npos - start still exceeds what is left, so substr
        // takes the rest.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The template's root has the empty path, so its child is "Head" and not "/Head".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

std::string Shown(const std::string& objectPath) {
    return objectPath.empty() ? "/" : objectPath;
}

// A component entry of the template file whose type is a character.
struct CharacterEntry {
    JsonPath jsonPath;
    std::string objectPath;
};

// Searches the JSON and not the built objects, because the edit needs the place in the file to
// write to. Each find carries two addresses: the JSON path of the component entry, and the object
// path made of names, by which Edit finds the same object in the built tree.
void CollectCharacters(const Json& entry, const JsonPath& path, const std::string& objectPath,
                       const engine::TypeInfo& humanType, std::vector<CharacterEntry>& out) {
    if (!entry.is_object()) return;
    if (auto it = entry.find("components"); it != entry.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const engine::TypeInfo* type = engine::TypeRegistry::Find(c["type"].get<std::string>());
            // Kinds derived from HumanBase pass as well; a type name the registry does not know is
            // skipped without a message.
            if (!type || !type->IsA(humanType)) continue;
            JsonPath at = path;
            // The second component of the root gets the path "components", 1. The index stays a
            // size_t, which is how ValueAt tells it from a member name.
            at.insert(at.end(), {std::string("components"), i});
            out.push_back({at, objectPath});
        }
    }
    if (auto it = entry.find("overrides"); it != entry.end() && it->is_object()) {
        for (auto o = it->begin(); o != it->end(); ++o) {
            JsonPath at = path;
            at.insert(at.end(), {std::string("overrides"), o.key()});
            // The key is joined to the object path as it stands, and its value is searched like an
            // object entry of its own, nested overrides and children included.
            CollectCharacters(o.value(), at, Join(objectPath, o.key()), humanType, out);
        }
    }
    if (auto it = entry.find("children"); it != entry.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& child = (*it)[i];
            if (!child.is_object()) continue;
            JsonPath at = path;
            at.insert(at.end(), {std::string("children"), i});
            // A child without a name is taken as "GameObject", and one whose name is not text
            // appears as "?" in the path.
            const Json& name = child.contains("name") ? child["name"] : Json("GameObject");
            CollectCharacters(child, at,
                              Join(objectPath, name.is_string() ? name.get<std::string>() : "?"),
                              humanType, out);
        }
    }
}

// Returns exactly one character or throws. A path in the request narrows the finds to that object;
// without one the file must hold a single character.
CharacterEntry FindCharacter(const PoseEditRequest& request, const Json& document) {
    const engine::TypeInfo* humanType = engine::TypeRegistry::Find(typeid(HumanBase));
    std::vector<CharacterEntry> found;
    CollectCharacters(document, {}, "", *humanType, found);
    if (request.character) {
        std::erase_if(found, [&](const CharacterEntry& e) {
            // A character on the root has an empty path but is listed to the user as "/", so both
            // spellings have to select it.
            return e.objectPath != *request.character &&
                   !(e.objectPath.empty() && *request.character == "/");
        });
    }
    if (found.empty())
        throw PoseError{fmt::format(
            "{}: no character component (a kind of HumanBase) {}; a character made from a nested "
            "template is edited in that template's file",
            request.templatePath,
            request.character ? fmt::format("on object \"{}\"", *request.character)
                              : std::string("in the file"))};
    // Possible even with a path given, since siblings of the same name share one object path.
    if (found.size() > 1) {
        std::string list;
        for (const CharacterEntry& e : found)
            list += (list.empty() ? "" : ", ") + fmt::format("\"{}\"", Shown(e.objectPath));
        throw PoseError{fmt::format("{}: several characters ({}); choose one by its object path",
                                    request.templatePath, list)};
    }
    return found.front();
}

// Builds the template from the file's own JSON so that any error in it stops the edit.
engine::GameObject* InstantiateTemplate(const std::string& assetPath, const Json& document) {
    engine::ReadContext ctx;
    ctx.file = assetPath;
    engine::TemplateBuilder builder(ctx);
    std::unique_ptr<engine::GameObject> tree = builder.Build(document, "");
    engine::GameObject* raw = tree.get();
    // Waits until the whole tree is built, so that a path can lead to any object in it.
    ctx.ResolveReferences([raw](std::string_view path) { return engine::FindBelow(*raw, path); });
    // Read after both the build and the resolving of references, so that errors counted by either
    // step stop the edit.
    if (ctx.errors > 0)
        throw PoseError{fmt::format(
            "{}: the template has {} error(s) (logged above); mend them first so that no "
            "configured value is lost",
            assetPath, ctx.errors)};
    // The built tree is destroyed on return; this copy is what the edit works on and what the
    // caller gets as a raw pointer.
    engine::GameObject* instance = engine::Instantiate(*tree);
    if (!instance) throw PoseError{fmt::format("{}: the template could not be copied", assetPath)};
    return instance;
}

// Later poses of the same type are passed over. The pointer leads into the character's list and is
// good only until the list grows.
HumanReaction* FirstPose(HumanBase& human, HumanReactionType type) {
    for (HumanReaction& r : human.HumanReactions)
        if (r.Type == type) return &r;
    return nullptr;
}

// A character without the pose gets it, with any poses before it, at the index that shows it.
HumanReaction& PoseFor(HumanBase& human, HumanReactionType type) {
    if (!FirstPose(human, type)) {
        auto index = static_cast<size_t>(type);
        // The place at this index belongs to another pose, so the new one goes to the end: with 5
        // poses and index 2 it becomes the sixth, and the loop below has nothing to add.
        if (human.HumanReactions.size() > index) {
            human.HumanReactions.push_back({});
            human.HumanReactions.back().Type = type;
        }
        // Fills up to the index, each new pose typed by its own position: with one pose and index
        // 3, types 1, 2 and 3 are added.
        while (human.HumanReactions.size() <= index) {
            human.HumanReactions.push_back({});
            human.HumanReactions.back().Type =
                static_cast<HumanReactionType>(human.HumanReactions.size() - 1);
        }
    }
    // Not null here, because both ways of adding put in an entry of the requested type.
    return *FirstPose(human, type);
}

// A value without a name appears as its number, so a message can be built for it too.
std::string TypeName(HumanReactionType type) {
    auto name = engine::EnumNames<HumanReactionType>::ToName(type);
    return name ? std::string(*name) : std::to_string(static_cast<int>(type));
}

// Resolves the recorded paths of one pose type to live objects and stops the edit at the first
// transform left without a target.
void FetchTargets(HumanBase& human, HumanReactionType type, const std::string& where) {
    human.Dev_FetchTargetFromPath(type);
    for (const HumanReaction& r : human.HumanReactions) {
        if (r.Type != type) continue;
        for (const HumanReaction::TransformInfo& info : r.TransformInfos)
            if (!info.Target)
                throw PoseError{
                    fmt::format("{}: pose {}: path \"{}\" names no object below the character",
                                where, TypeName(type), info.Path)};
    }
}

void WarnUntargeted(const HumanReaction& pose, const std::string& where) {
    for (const HumanReaction::TransformInfo& info : pose.TransformInfos)
        if (!info.Target)
            engine::Log::Warning(
                "{}: pose {}: transform \"{}\" has no target and keeps its values (resolve "
                "targets from paths to record it)",
                where, TypeName(pose.Type), info.Path);
}

// The record of `target` in `infos`, added when the pose does not record it yet.
template <class Info, class Target>
Info& Track(std::vector<Info>& infos, Target* target, const std::string& path) {
    for (Info& info : infos) {
        // A record whose target was never resolved is taken up by its path.
        if (!info.Target && info.Path == path) info.Target = target;
        // Compares the object and not the path text, so one already recorded under another
        // spelling is not added twice.
        if (info.Target.get() == target) return info;
    }
    Info info;
    info.Path = path;
    info.Target = target;
    // Growing the list can move its records, so a reference returned by an earlier call does not
    // survive this.
    infos.push_back(info);
    return infos.back();
}

// The reaction records what the pose it starts from records.
void TrackLike(HumanReaction& pose, const HumanReaction& from) {
    // If both arguments are the same pose, each record finds itself or an earlier match and
    // nothing is appended, so the list does not change under the loop.
    for (const HumanReaction::TransformInfo& info : from.TransformInfos)
        if (info.Target) Track(pose.TransformInfos, info.Target.get(), info.Path);
    for (const HumanReaction::BlendShapeInfo& info : from.BlendShapeInfos)
        if (info.Target) Track(pose.BlendShapeInfos, info.Target.get(), info.Path);
}

int ShapeIndex(const engine::SkinnedMeshRenderer& mesh, const PoseEdit& edit,
               const std::string& where) {
    int count = mesh.blendShapeCount();
    int index = -1;
    auto [end, ec] =
        std::from_chars(edit.shape.data(), edit.shape.data() + edit.shape.size(), index);
    // Text that is not a number from end to end is looked up as a name, so a shape whose name is
    // all digits can be reached only by its index.
    if (ec != std::errc() || end != edit.shape.data() + edit.shape.size()) {
        // A partial read may have left a number here, such as 2 from "2_open", which must not pass
        // as an index when no name matches.
        index = -1;
        // Does not stop at a match, so the later of two shapes with one name is taken. Without
        // shapes it does not run, and the mesh is not asked for names.
        for (int i = 0; i < count; ++i)
            if (mesh.sharedMesh()->GetBlendShapeName(i) == edit.shape) index = i;
    }
    if (index < 0 || index >= count)
        throw PoseError{fmt::format("{}: object \"{}\" has no blend shape \"{}\" ({} shapes)",
                                    where, edit.path, edit.shape, count)};
    return index;
}

// Changes the live object and not the record. Track only makes sure that the pose has a record for
// it; the new value gets there when Edit saves the reaction.
void ApplyEdit(HumanBase& human, HumanReaction& pose, const PoseEdit& edit,
               const std::string& where) {
    bool root = edit.path.empty() || edit.path == ".";
    engine::Transform* target = root ? human.transform() : human.transform()->Find(edit.path);
    if (!target)
        throw PoseError{
            fmt::format("{}: path \"{}\" names no object below the character", where, edit.path)};
    // Both spellings of the character itself, empty and ".", are recorded as the empty path.
    std::string path = root ? std::string() : edit.path;
    if (edit.kind == Kind::BlendShape) {
        auto* mesh = target->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        if (!mesh)
            throw PoseError{
                fmt::format("{}: object \"{}\" has no skinned mesh for blend shapes", where, path)};
        int index = ShapeIndex(*mesh, edit, where);
        Track(pose.BlendShapeInfos, mesh, path);
        mesh->SetBlendShapeWeight(index, edit.weight);
        return;
    }
    Track(pose.TransformInfos, target, path);
    if (edit.kind == Kind::Position) target->SetLocalPosition(edit.vector);
    if (edit.kind == Kind::Rotation) target->SetLocalEulerAngles(edit.vector);
    if (edit.kind == Kind::Scale) target->SetLocalScale(edit.vector);
}

// Member names of the pose records in declaration order, the order they are written in.
const std::vector<std::string>& FieldOrder() {
    // Built once, on first use. A name that occurs in several record types keeps its first place,
    // so one list serves all four.
    static const std::vector<std::string> order = [] {
        std::vector<std::string> names;
        for (const auto* fields : {&engine::RecordFields<HumanReaction>(),
                                   &engine::RecordFields<HumanReaction::TransformInfo>(),
                                   &engine::RecordFields<HumanReaction::BlendShapeInfo>(),
                                   &engine::RecordFields<HumanReaction::BlendShapeValue>()})
            for (const engine::FieldInfo& f : *fields)
                if (std::find(names.begin(), names.end(), f.name) == names.end())
                    names.push_back(f.name);
        return names;
    }();
    return order;
}

size_t OrderOf(const std::string& name) {
    const auto& order = FieldOrder();
    // A name missing from the list gets the list's size and so sorts behind the known ones.
    return static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

// The members whose whole numbers the file writes with a point ("1.0"), as generated files may.
void CollectPointKeys(const Json& value, const std::string& key, std::set<std::string>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            CollectPointKeys(it.value(), it.key(), out);
    } else if (value.is_array()) {
        // Items take the key of the member that holds the list, since they have none of their own.
        for (const Json& item : value) CollectPointKeys(item, key, out);
    } else if (value.is_number_float() && value.get<double>() == std::trunc(value.get<double>())) {
        // One such number marks the member for all poses. In {"x": 1.0, "y": 0.5, "z": 2} only x
        // is marked: 0.5 is not whole and 2 is read as an integer.
        out.insert(key);
    }
}

// The poses as they are written: members in declaration order, float fields to four decimals,
// whole numbers in the file's own way for each member and no "-0".
OrderedJson Tidy(const Json& value, const std::set<std::string>& pointKeys,
                 const std::string& key = "") {
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
        // Stable, so that unknown names, which share one rank, keep the order they came in.
        std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
            return OrderOf(a) < OrderOf(b);
        });
        OrderedJson out = OrderedJson::object();
        for (const std::string& k : keys) out[k] = Tidy(value[k], pointKeys, k);
        return out;
    }
    if (value.is_array()) {
        OrderedJson out = OrderedJson::array();
        for (const Json& item : value) out.push_back(Tidy(item, pointKeys, key));
        return out;
    }
    // Integers, text, booleans and null pass through unchanged; only floating-point values are
    // rounded.
    if (!value.is_number_float()) return OrderedJson(value);
    // 0.123456 becomes 1234.56, rounds to 1235 and comes out as 0.1235.
    double rounded = std::round(value.get<double>() * kStoredPrecision) / kStoredPrecision;
    if (rounded == 0) rounded = 0;  // no "-0"
    // 2.0 is written as 2, or as 2.0 if the file writes that member with a point. The limit keeps
    // the cast to int64_t within range; larger whole numbers take the path below.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e9)
        return pointKeys.contains(key) ? OrderedJson(rounded)
                                       : OrderedJson(static_cast<int64_t>(rounded));
    char text[32];
    // Takes the shortest text that gives the same float, so digits from the widening to double do
    // not reach the file: a float set to 12345.678 is 12345.677734375 as a double, rounds to
    // 12345.6777 and is written as 12345.678 again.
    auto end = std::to_chars(text, text + sizeof text, static_cast<float>(rounded)).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// The path must come from this same document, as at() throws on a step that is not there.
const Json& ValueAt(const Json& document, const JsonPath& path) {
    const Json* at = &document;
    for (const auto& step : path)
        at = std::holds_alternative<std::string>(step) ? &at->at(std::get<std::string>(step))
                                                       : &at->at(std::get<size_t>(step));
    return *at;
}

void WritePoses(const PoseEditRequest& request, const std::filesystem::path& file, std::string text,
                const Json& document, const CharacterEntry& entry, const HumanBase& human,
                const engine::GameObject& instance) {
    // Applied to a reference, typeid gives the object's actual class, so the lookup finds the
    // derived kind and not HumanBase.
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(human));
    const engine::FieldInfo* field = type ? type->FindField(kPosesField) : nullptr;
    if (!field)
        throw PoseError{fmt::format("{}: the character has no poses field", request.templatePath)};
    engine::WriteContext ctx{&instance};
    const Json& component = ValueAt(document, entry.jsonPath);
    // Learned from the poses as the file has them now, so that a rewrite keeps each member's
    // style. Without poses in the file the set stays empty and whole numbers are written without a
    // point.
    std::set<std::string> pointKeys;
    if (component.contains(kPosesField)) CollectPointKeys(component[kPosesField], "", pointKeys);
    OrderedJson poses =
        Tidy(field->write(static_cast<const engine::Component*>(&human), ctx), pointKeys);
    std::string error;
    // Sets this one member in the file's text; the parsed document serves for lookups and is not
    // written back.
    if (!engine::SetJsonMember(text, entry.jsonPath, kPosesField, poses, error))
        throw PoseError{fmt::format("{}: {}", request.templatePath, error)};
    engine::FileStatus status = engine::WriteFileAtomically(file, text);
    if (!status) throw PoseError{status.message};
}

void Edit(const PoseEditRequest& request, PoseEditOutcome& outcome) {
    const std::string& where = request.templatePath;
    auto file = engine::Resources::Resolve(where);
    if (!file || !std::filesystem::is_regular_file(*file))
        throw PoseError{fmt::format("{}: no such template in the assets folder", where)};
    std::string text;
    if (engine::FileStatus read = engine::ReadWholeFile(*file, text); !read)
        throw PoseError{read.message};
    // The last argument turns exceptions off, so bad JSON arrives as a discarded value and gets
    // its own message below.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        throw PoseError{fmt::format("{}: the template is not a valid JSON object", where)};
    CharacterEntry entry = FindCharacter(request, document);
    engine::GameObject* instance = InstantiateTemplate(where, document);
    // Stored before the remaining checks, so the outcome can carry the character even when a later
    // step fails; only ok tells whether the edit went through.
    outcome.character = engine::FindBelow(*instance, entry.objectPath);
    HumanBase* human = outcome.character ? outcome.character->GetComponent<HumanBase>() : nullptr;
    // Two objects of one name under one parent: the path finds the first.
    if (!human)
        throw PoseError{fmt::format("{}: object \"{}\" cannot be told from its siblings", where,
                                    Shown(entry.objectPath))};
    // May grow the list, so it runs before any other pointer into the list is taken; `pose` stays
    // in use down to the write.
    HumanReaction& pose = PoseFor(*human, request.reaction);
    // Without a `from` the pose starts from its own recorded values.
    HumanReactionType start = request.from.value_or(request.reaction);
    if (request.from && !FirstPose(*human, start))
        throw PoseError{
            fmt::format("{}: the character has no {} pose to start from", where, TypeName(start))};
    // Both types need live targets: the one is loaded onto them, the other is saved from them.
    if (request.fetchTargets) {
        FetchTargets(*human, request.reaction, where);
        FetchTargets(*human, start, where);
    }
    // Comes before the edits, which it would otherwise overwrite. What no edit touches is then
    // saved as the starting pose had it.
    human->Dev_LoadReaction(start);
    // Without these records the save would cover only what the pose already tracked, and the rest
    // of the starting pose would be lost.
    if (request.from) TrackLike(pose, *FirstPose(*human, start));
    for (const PoseEdit& edit : request.edits) ApplyEdit(*human, pose, edit, where);
    // Waits for the edits, because Track can still give a record its target by path.
    WarnUntargeted(pose, where);
    human->Dev_SaveReaction(request.reaction);
    WritePoses(request, *file, std::move(text), document, entry, *human, *instance);
}

}  // namespace

std::optional<PoseEdit> PoseEdit::Parse(std::string_view text, std::string& error) {
    auto fail = [&](std::string_view why) -> std::optional<PoseEdit> {
        error = fmt::format("\"{}\": {}", text, why);
        return std::nullopt;
    };
    size_t equals = text.find('=');
    // Takes the last colon before the first '=', so the path may contain colons:
    // "Body:2/Head:scale=2" gives the path "Body:2/Head". Without '=' the result is npos too, and
    // one test covers both mistakes.
    size_t colon = equals == std::string_view::npos ? equals : text.rfind(':', equals);
    if (colon == std::string_view::npos)
        return fail("expected PATH:KIND=VALUES with KIND position, rotation, scale or blend");
    PoseEdit edit;
    edit.path = std::string(text.substr(0, colon));
    std::string_view kind = text.substr(colon + 1, equals - colon - 1);
    std::vector<std::string_view> values = SplitCommas(text.substr(equals + 1));
    if (kind == "blend") {
        edit.kind = Kind::BlendShape;
        // Checks the form only; whether the mesh has such a shape is found out by ShapeIndex when
        // the edit is applied.
        if (values.size() != 2 || values[0].empty())
            return fail("blend takes a blend shape (index or name) and a weight: blend=2,100");
        auto weight = ParseNumber(values[1]);
        if (!weight) return fail(fmt::format("\"{}\" is not a number", values[1]));
        edit.shape = std::string(values[0]);
        edit.weight = *weight;
        return edit;
    }
    if (kind == "position") {
        edit.kind = Kind::Position;
    } else if (kind == "rotation") {
        edit.kind = Kind::Rotation;
    } else if (kind == "scale") {
        edit.kind = Kind::Scale;
    } else {
        return fail(fmt::format("unknown kind \"{}\" (position, rotation, scale or blend)", kind));
    }
    float f[3];
    // Scale alone may be given as one number: scale=2 becomes (2, 2, 2).
    bool even = edit.kind == Kind::Scale && values.size() == 1;
    // Lets through three values at most, which keeps the loop below inside f.
    if (values.size() != 3 && !even) return fail(fmt::format("{} takes three numbers x,y,z", kind));
    for (size_t i = 0; i < values.size(); ++i) {
        auto number = ParseNumber(values[i]);
        if (!number) return fail(fmt::format("\"{}\" is not a number", values[i]));
        f[i] = *number;
    }
    edit.vector = even ? math::Vec3{f[0], f[0], f[0]} : math::Vec3{f[0], f[1], f[2]};
    return edit;
}

PoseEditOutcome EditPose(const PoseEditRequest& request) {
    PoseEditOutcome outcome;
    try {
        Edit(request, outcome);
        outcome.ok = true;
    } catch (const PoseError& e) {
        outcome.error = e.message;
    }
    return outcome;
}
