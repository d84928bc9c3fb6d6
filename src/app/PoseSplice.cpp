/*
 * Writes recorded poses and face expressions from a live object back into the template text they
 * belong to, replacing one JSON member. A caller fills a TemplateText with ReadTemplateText, gets
 * a scene object from InstantiateTemplateText, changes it, and hands both to SplicePoses or
 * SpliceExpressions. These two share SpliceMember, which serializes the field, tidies its numbers
 * and member order, edits a copy of the text and saves it. The TemplateText stays as it was read,
 * so it must be read again before another splice, or the second write would drop the first one's
 * change.
 */
#include "app/PoseSplice.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "humans/Face.h"
#include "humans/HumanBase.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/storage/Files.h"

namespace app {

namespace {

using engine::Json;
using engine::JsonPath;
using engine::OrderedJson;
using MemberOrder = std::vector<std::string>;

constexpr const char* kExpressionsField = "expressions";

constexpr const char* kPosesField = "HumanReactions";
constexpr double kStoredPrecision = 1e4;  // recorded values are stored to four decimals

// Member names of some record types in declaration order, the order they are written in.
MemberOrder OrderOf(std::initializer_list<const std::vector<engine::FieldInfo>*> records) {
    // A name that several records share keeps its first place, so the fields {a, b} and {b, c}
    // give a, b, c.
    MemberOrder names;
    for (const auto* fields : records)
        for (const engine::FieldInfo& f : *fields)
            if (std::find(names.begin(), names.end(), f.name) == names.end())
                names.push_back(f.name);
    return names;
}

size_t PlaceOf(const MemberOrder& order, const std::string& name) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), name) - order.begin());
}

// The members whose whole numbers the file writes with a point ("1.0"), as generated files may.
void CollectPointKeys(const Json& value, const std::string& key, std::set<std::string>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            CollectPointKeys(it.value(), it.key(), out);
    } else if (value.is_array()) {
        // Items count under the key of their array, so [1.0, 0.5] in a member "weights" marks
        // "weights", and does so for all records, since the set holds names without paths.
        for (const Json& item : value) CollectPointKeys(item, key, out);
    } else if (value.is_number_float() && value.get<double>() == std::trunc(value.get<double>())) {
        out.insert(key);
    }
}

// Records as they are written: members in declaration order, float fields to four decimals,
// whole numbers in the file's own way for each member and no "-0".
OrderedJson Tidy(const Json& value, const MemberOrder& order,
                 const std::set<std::string>& pointKeys, const std::string& key = "") {
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
        // Stable, because unlisted members all share the place past the end and would otherwise
        // come out in an unspecified order.
        std::stable_sort(keys.begin(), keys.end(),
                         [&order](const std::string& a, const std::string& b) {
                             return PlaceOf(order, a) < PlaceOf(order, b);
                         });
        OrderedJson out = OrderedJson::object();
        for (const std::string& k : keys) out[k] = Tidy(value[k], order, pointKeys, k);
        return out;
    }
    if (value.is_array()) {
        OrderedJson out = OrderedJson::array();
        for (const Json& item : value) out.push_back(Tidy(item, order, pointKeys, key));
        return out;
    }
    if (!value.is_number_float()) return OrderedJson(value);
    // For example 0.123456 becomes 1234.56, then 1235, then 0.1235.
    double rounded = std::round(value.get<double>() * kStoredPrecision) / kStoredPrecision;
    // A small negative such as -0.00001 rounds to -0.0, which compares equal to 0 and is replaced
    // by plain zero.
    if (rounded == 0) rounded = 0;  // no "-0"
    // The limit keeps the cast to int64_t in range; larger whole numbers take the float path
    // below. For 2.0, a marked key keeps the double and its point, an unmarked one gets the
    // integer 2.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e9)
        return pointKeys.contains(key) ? OrderedJson(rounded)
                                       : OrderedJson(static_cast<int64_t>(rounded));
    char text[32];
    // The shortest text that gives back the same float is parsed as a double, so digits a float
    // can't hold are not written: 12345.6789 becomes 12345.679.
    auto end = std::to_chars(text, text + sizeof text, static_cast<float>(rounded)).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Text steps name members and number steps index arrays. at() throws on a missing step, so the
// path must come from this same document.
const Json& ValueAt(const Json& document, const JsonPath& path) {
    const Json* at = &document;
    for (const auto& step : path)
        at = std::holds_alternative<std::string>(step) ? &at->at(std::get<std::string>(step))
                                                       : &at->at(std::get<size_t>(step));
    return *at;
}

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

bool ReadTemplateText(const std::string& assetPath, TemplateText& read, std::string& error) {
    read.assetPath = assetPath;
    auto file = engine::Resources::Resolve(assetPath);
    if (!file || !std::filesystem::is_regular_file(*file))
        return Fail(error, fmt::format("{}: no such template in the assets folder", assetPath));
    read.file = *file;
    if (engine::FileStatus status = engine::ReadWholeFile(read.file, read.text); !status)
        return Fail(error, status.message);
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches.
    read.document = Json::parse(read.text, nullptr, false);
    if (read.document.is_discarded() || !read.document.is_object())
        return Fail(error, fmt::format("{}: the template is not a valid JSON object", assetPath));
    return true;
}

namespace {

// Writes `field` of `owner` into the component at `component` of the template's text.
bool SpliceMember(const TemplateText& source, const JsonPath& component,
                  const engine::Component& owner, const char* field, const MemberOrder& order,
                  const engine::GameObject& instance, std::string& error) {
    // typeid on the reference gives the object's actual class, so the field is looked up on a
    // derived component's own type.
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(owner));
    const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!info)
        return Fail(error,
                    fmt::format("{}: the component has no {} field", source.assetPath, field));
    engine::WriteContext ctx{&instance};
    const Json& written = ValueAt(source.document, component);
    std::set<std::string> pointKeys;
    // The number style is taken from the member about to be replaced. If the template doesn't have
    // it yet, the set stays empty and whole numbers get no point.
    if (written.contains(field)) CollectPointKeys(written[field], "", pointKeys);
    OrderedJson value = Tidy(info->write(&owner, ctx), order, pointKeys);
    // The edit is made on a copy and saved only if it succeeds, so a failed edit never reaches the
    // file.
    std::string text = source.text;
    std::string why;
    if (!engine::SetJsonMember(text, component, field, value, why))
        return Fail(error, fmt::format("{}: {}", source.assetPath, why));
    engine::FileStatus status = engine::WriteFileAtomically(source.file, text);
    if (!status) return Fail(error, status.message);
    return true;
}

}  // namespace

bool SplicePoses(const TemplateText& source, const JsonPath& component, const HumanBase& human,
                 const engine::GameObject& instance, std::string& error) {
    // Built once, on the first call. A single list serves all nesting levels, since Tidy sorts
    // each object by it.
    static const MemberOrder order =
        OrderOf({&engine::RecordFields<HumanReaction>(),
                 &engine::RecordFields<HumanReaction::TransformInfo>(),
                 &engine::RecordFields<HumanReaction::BlendShapeInfo>(),
                 &engine::RecordFields<HumanReaction::BlendShapeValue>()});
    if (!engine::TypeRegistry::Find(typeid(human))->FindField(kPosesField))
        return Fail(error, fmt::format("{}: the character has no poses field", source.assetPath));
    return SpliceMember(source, component, human, kPosesField, order, instance, error);
}

bool SpliceExpressions(const TemplateText& source, const JsonPath& component, const Face& face,
                       const engine::GameObject& instance, std::string& error) {
    static const MemberOrder order = OrderOf({&engine::RecordFields<FaceExpression>(),
                                              &engine::RecordFields<FaceExpression::SideParts>()});
    return SpliceMember(source, component, face, kExpressionsField, order, instance, error);
}

engine::GameObject* InstantiateTemplateText(const TemplateText& source, std::string& error) {
    engine::ReadContext ctx;
    ctx.file = source.assetPath;
    engine::TemplateBuilder builder(ctx);
    std::unique_ptr<engine::GameObject> tree = builder.Build(source.document, "");
    engine::GameObject* raw = tree.get();
    // A reference may name any object of the tree, so resolving waits until the whole tree is
    // built.
    ctx.ResolveReferences([raw](std::string_view path) { return engine::FindBelow(*raw, path); });
    // Checked after both building and resolving: a value that failed to load would be missing from
    // the object and so from what is written back.
    if (ctx.errors > 0) {
        Fail(error, fmt::format("{}: the template has {} error(s) (logged above); mend them first "
                                "so that no configured value is lost",
                                source.assetPath, ctx.errors));
        return nullptr;
    }
    engine::GameObject* instance = engine::Instantiate(*tree);
    if (!instance)
        Fail(error, fmt::format("{}: the template could not be copied", source.assetPath));
    return instance;
}

}  // namespace app
