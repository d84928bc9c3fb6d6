/*
 * Applies a choice of body, shirt and shorts to a character template and writes the outcome back
 * into the template's JSON text. ParseDress turns the command's text into a request; EditDress
 * opens the template, lets the live dresser apply the choices and then reads the results off the
 * live objects. Each result goes to the object's own entry or to an override on the nested
 * instance that makes it. The edits gather in a copy of the text that is written once at the end,
 * so a failed edit leaves the file as it was.
 */
#include "app/DressAuthoring.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "app/OpenedTemplate.h"
#include "humans/BigGuy_CharCustomize.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/storage/Files.h"

namespace app {

namespace {

using engine::JsonPath;
using engine::OrderedJson;
using Dresser = BigGuy_CharCustomize;

// Sets the message and returns false, so a caller can report and leave in one return statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// The object path of `object` below `root`, as templates name it ("" for the root itself).
std::optional<std::string> PathBelow(const engine::GameObject& root,
                                     const engine::GameObject& object) {
    std::string path;
    // Climbs from the object and puts each name in front: Hand under Arm under the root gives
    // "Arm/Hand". Running out of parents before meeting the root means the object lies outside it,
    // and gives nothing.
    for (const engine::Transform* t = object.transform(); t != root.transform(); t = t->parent()) {
        if (!t) return std::nullopt;
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return path;
}

/// Member edits of one template text, made one after the other and written once.
class TextEdits {
public:
    explicit TextEdits(const TemplateText& source) : source_(source), text_(source.text) {}

    bool Set(const JsonPath& object, const std::string& key, const OrderedJson& value,
             std::string& error) {
        std::string why;
        if (!engine::SetJsonMember(text_, object, key, value, why))
            return Fail(error, fmt::format("{}: {}", source_.assetPath, why));
        return true;
    }
    bool Write(std::string& error) const {
        engine::FileStatus status = engine::WriteFileAtomically(source_.file, text_);
        return status ? true : Fail(error, status.message);
    }

private:
    // Held by reference, so the TemplateText must outlive this object. Edits change only text_;
    // the source's parsed document stays as it was opened.
    const TemplateText& source_;
    std::string text_;
};

// `field` of `owner` as the template writes it.
OrderedJson FieldValue(const engine::Component& owner, const char* field,
                       const engine::GameObject& instance) {
    // typeid on the reference yields the component's actual class, so a renderer passed as a plain
    // Component still finds its own fields. An unregistered type or field gives JSON null. The
    // dump and parse below carry the value over into OrderedJson.
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(owner));
    const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!info) return nullptr;
    engine::WriteContext ctx{&instance};
    return OrderedJson::parse(info->write(&owner, ctx).dump());
}

// Follows a path whose text steps enter objects and whose number steps enter arrays. A missing
// member, an index past the end or a value of the wrong kind gives null; an empty path gives the
// document itself. The pointer refers into `document` and lives no longer than it.
const engine::Json* ValueAt(const engine::Json& document, const JsonPath& path) {
    const engine::Json* at = &document;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (!at->is_object() || !at->contains(*key)) return nullptr;
            at = &(*at)[*key];
        } else {
            size_t i = std::get<size_t>(step);
            if (!at->is_array() || i >= at->size()) return nullptr;
            at = &(*at)[i];
        }
    }
    return at;
}

// The entry of the nested template instance that makes the object at `objectPath`, and the
// object's path inside it: the override key an edit of that object goes under.
bool FindInstanceHolding(const engine::Json& document, const std::string& objectPath,
                         JsonPath& instance, std::string& rest) {
    const engine::Json* entry = &document;
    std::stringstream names(objectPath);
    std::vector<std::string> steps;
    for (std::string n; std::getline(names, n, '/');) steps.push_back(n);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Tested before each step down, so the outermost instance on the way wins. For
        // "Body/Arm/Hand" with a template on the entry named Body, `instance` is that entry's path
        // and `rest` is "Arm/Hand".
        if (entry->contains("template")) {
            rest.clear();
            for (size_t k = i; k < steps.size(); ++k) rest += (rest.empty() ? "" : "/") + steps[k];
            return true;
        }
        auto children = entry->find("children");
        if (children == entry->end() || !children->is_array()) return false;
        bool found = false;
        for (size_t c = 0; c < children->size() && !found; ++c) {
            const engine::Json& child = (*children)[c];
            if (child.is_object() && child.value("name", std::string()) == steps[i]) {
                // Each name adds two steps, such as "children" and 0. They are appended, so the
                // caller must pass an empty path. Among siblings of the same name the first is
                // taken.
                instance.insert(instance.end(), {std::string("children"), c});
                entry = &child;
                found = true;
            }
        }
        if (!found) return false;
    }
    return false;
}

/// What the dressing changed on one object: members of one of its components and of the object.
struct ObjectChange {
    // Points into the opened model and does not own it. An empty `active` means that the object's
    // active state is left alone.
    const engine::Component* component;
    std::vector<const char*> fields;
    std::optional<bool> active;
};

// Writes `change` where the template describes the object: on its own entry, or else as an
// override of the nested template instance that makes it.
bool WriteObjectChange(const TemplateText& source, const engine::GameObject& root,
                       const ObjectChange& change, TextEdits& edits, std::string& error) {
    const engine::GameObject& object = *change.component->gameObject();
    auto objectPath = PathBelow(root, object);
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(*change.component));
    if (!objectPath || !type)
        return Fail(error, fmt::format("{}: \"{}\" is not part of the model", source.assetPath,
                                       object.name()));
    // Built before it is known where it goes: an entry of the object's own takes the field values
    // one by one, an override takes the component whole.
    OrderedJson component = OrderedJson::object();
    component["type"] = type->name();
    for (const char* field : change.fields)
        component[field] = FieldValue(*change.component, field, root);

    const TemplateComponentKind kind{type->type(), "component", type->name().c_str()};
    TemplateCharacter found;
    // Not finding an entry is no error here, since a nested template may make the object, so the
    // message is dropped and the override route is tried. PathBelow gives "" for the root, which
    // the lookup is passed as "/".
    std::string ignored;
    if (FindTemplateComponent(source.document, kind, objectPath->empty() ? "/" : *objectPath,
                              source.assetPath, found, ignored)) {
        for (const char* field : change.fields)
            if (!edits.Set(found.jsonPath, field, component[field], error)) return false;
        // Dropping the last two steps, the component list and the index in it, leads from the
        // component to its object: "children", 0, "components", 1 becomes "children", 0. This is
        // where "active" belongs.
        JsonPath objectEntry(found.jsonPath.begin(), found.jsonPath.end() - 2);
        // Tests whether a state was given, not its value, so a shirt that was switched off is
        // written as false.
        return !change.active || edits.Set(objectEntry, "active", *change.active, error);
    }
    JsonPath instance;
    std::string key;
    if (!FindInstanceHolding(source.document, *objectPath, instance, key))
        return Fail(error, fmt::format("{}: found no entry for \"{}\" to write its dress into",
                                       source.assetPath, *objectPath));
    JsonPath overrides = instance;
    overrides.emplace_back(std::string("overrides"));
    const engine::Json* existing = ValueAt(source.document, overrides);
    // This object already has an override. Only its "components" and "active" are set, so its
    // other members stay, and components already listed are copied ahead of the new one.
    if (existing && existing->contains(key)) {
        JsonPath entry = overrides;
        entry.emplace_back(key);
        OrderedJson components = OrderedJson::array();
        if (auto c = (*existing)[key].find("components"); c != (*existing)[key].end())
            components = OrderedJson::parse(c->dump());
        components.push_back(component);
        return edits.Set(entry, "components", components, error) &&
               (!change.active || edits.Set(entry, "active", *change.active, error));
    }
    OrderedJson entry = OrderedJson::object();
    if (change.active) entry["active"] = *change.active;
    entry["components"] = OrderedJson::array({component});
    if (existing) return edits.Set(overrides, key, entry, error);
    OrderedJson all = OrderedJson::object();
    all[key] = entry;
    return edits.Set(instance, "overrides", all, error);
}

// Plain pointers into the opened model, usable only while that model exists. `body` must carry a
// SkinnedMeshRenderer, which Edit checks before filling this in.
struct DressedParts {
    engine::GameObject* root;
    Dresser* dresser;
    engine::GameObject* body;
    engine::GameObject* shirt;  // may be null
};

bool WriteBack(const TemplateText& source, const JsonPath& dresserAt, const DressedParts& parts,
               std::string& error) {
    TextEdits edits(source);
    // Edit assigns only the three Type fields itself; the Typ fields are written as well, as they
    // stand after Dev_ApplySelection.
    for (const char* field :
         {"bodyTyp", "shirtTyp", "shortsTyp", "bodyType", "shirtType", "shortsType"})
        if (!edits.Set(dresserAt, field, FieldValue(*parts.dresser, field, *parts.root), error))
            return false;
    const ObjectChange body{parts.body->GetComponent<engine::SkinnedMeshRenderer>(),
                            {"materials", "blendShapeWeights"},
                            std::nullopt};
    if (!WriteObjectChange(source, *parts.root, body, edits, error)) return false;
    // A dresser without a shirt object, or with one that has no Renderer, is no error; the shirt's
    // edits are left out.
    if (const engine::Renderer* shirt =
            parts.shirt ? parts.shirt->GetComponent<engine::Renderer>() : nullptr) {
        const ObjectChange change{shirt, {"materials"}, parts.shirt->activeSelf()};
        if (!WriteObjectChange(source, *parts.root, change, edits, error)) return false;
    }
    // The one write to disk, reached only when all edits above succeeded.
    return edits.Write(error);
}

bool Edit(const DressEditRequest& request, DressEditOutcome& outcome) {
    static const TemplateComponentKind kDresser{typeid(Dresser), "dresser",
                                                "a BigGuy_CharCustomize"};
    const std::string& where = request.templatePath;
    std::string& error = outcome.error;
    OpenedTemplate opened;
    auto* dresser = OpenTemplateComponent<Dresser>(where, kDresser, std::nullopt, opened, error);
    // Stored ahead of the check, so the outcome carries the opened instance even when no dresser
    // was found on it.
    outcome.model = opened.instance;
    if (!dresser) return false;
    // The request holds plain integers, and the casts do not check them. ParseDress stores only
    // values that came from the enum's names; a request filled in another way must keep to them
    // too.
    dresser->bodyType = static_cast<Dresser::BodyType>(request.body);
    dresser->shirtType = static_cast<Dresser::ShirtType>(request.shirt);
    dresser->shortsType = static_cast<Dresser::ShortsType>(request.shorts);
    // Comes after the choices are set and before WriteBack, which reads materials, blend weights
    // and the shirt's active state from the live objects.
    dresser->Dev_ApplySelection();
    auto* list = opened.owner->GetComponent<BigGuy_AssetsList>();
    // A body that is not null implies a list that is not null, which the use of list->ShirtObject
    // below relies on.
    engine::GameObject* body = list ? list->BodyObject.get() : nullptr;
    if (!body || !body->GetComponent<engine::SkinnedMeshRenderer>())
        return Fail(error, fmt::format("{}: the dresser on \"{}\" has no BigGuy_AssetsList with a "
                                       "skinned BodyObject beside it",
                                       where, ShownObjectPath(opened.entry.objectPath)));
    return WriteBack(opened.source, opened.entry.jsonPath,
                     {opened.instance, dresser, body, list->ShirtObject.get()}, error);
}

// Stores the choice as an integer, so one function serves all three enums. An unknown name leaves
// `into` untouched.
template <class E>
bool ParseChoice(const std::string& text, const char* what, int32_t& into, std::string& error) {
    auto value = engine::EnumNames<E>::FromName(text);
    if (!value) return Fail(error, fmt::format("\"{}\" is no {} choice", text, what));
    into = static_cast<int32_t>(*value);
    return true;
}

}  // namespace

bool ParseDress(const std::string& text, DressEditRequest& request, std::string& error) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    // getline yields nothing after a final comma, so "V2,No," has two parts and is refused here,
    // while the empty middle of "V2,,V1" counts as a part and goes on to ParseChoice.
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != 3)
        return Fail(error, fmt::format("\"{}\": give BODY,SHIRT,SHORTS, e.g. V2,No,V1", text));
    // Stops at the first bad choice, with the earlier ones already stored: "V2,X,V1" sets the body
    // and then fails. The request is complete only when this returns true.
    return ParseChoice<Dresser::BodyType>(parts[0], "body (V1, V2)", request.body, error) &&
           ParseChoice<Dresser::ShirtType>(parts[1], "shirt (V1, V2, No)", request.shirt, error) &&
           ParseChoice<Dresser::ShortsType>(parts[2], "shorts (V1, V2)", request.shorts, error);
}

DressEditOutcome EditDress(const DressEditRequest& request) {
    DressEditOutcome outcome;
    // Edit fills in the model and the error on the same outcome; `ok` is true only once the file
    // has been written.
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
