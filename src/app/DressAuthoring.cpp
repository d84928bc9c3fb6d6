#include "app/DressAuthoring.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/PoseSplice.h"
#include "app/TemplateCharacters.h"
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

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// The object path of `object` below `root`, as templates name it ("" for the root itself).
std::optional<std::string> PathBelow(const engine::GameObject& root,
                                     const engine::GameObject& object) {
    std::string path;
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

    bool SetField(const JsonPath& component, const engine::Component& owner, const char* field,
                  const engine::GameObject& instance, std::string& error) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(owner));
        const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
        if (!info)
            return Fail(error,
                        fmt::format("{}: the component has no {} field", source_.assetPath, field));
        engine::WriteContext ctx{&instance};
        return Set(component, field, OrderedJson::parse(info->write(&owner, ctx).dump()), error);
    }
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
    const TemplateText& source_;
    std::string text_;
};

// Where the template writes the component of `kind` on the object at `objectPath`.
bool FindComponentOn(const TemplateText& source, const TemplateComponentKind& kind,
                     const std::string& objectPath, JsonPath& at, std::string& error) {
    TemplateCharacter found;
    if (!FindTemplateComponent(source.document, kind, objectPath.empty() ? "/" : objectPath,
                               source.assetPath, found, error))
        return false;
    at = found.jsonPath;
    return true;
}

struct DressedParts {
    engine::GameObject* root;
    Dresser* dresser;
    engine::GameObject* body;
    engine::GameObject* shirt;  // may be null
};

bool WriteBack(const TemplateText& source, const JsonPath& dresserAt, const DressedParts& parts,
               std::string& error) {
    static const TemplateComponentKind kSkinned{typeid(engine::SkinnedMeshRenderer),
                                                "skinned mesh renderer", "a SkinnedMeshRenderer"};
    static const TemplateComponentKind kRenderer{typeid(engine::Renderer), "renderer",
                                                 "a Renderer"};
    TextEdits edits(source);
    for (const char* field :
         {"bodyTyp", "shirtTyp", "shortsTyp", "bodyType", "shirtType", "shortsType"})
        if (!edits.SetField(dresserAt, *parts.dresser, field, *parts.root, error)) return false;

    auto bodyPath = PathBelow(*parts.root, *parts.body);
    JsonPath bodyAt;
    if (!bodyPath || !FindComponentOn(source, kSkinned, *bodyPath, bodyAt, error)) return false;
    const auto* skin = parts.body->GetComponent<engine::SkinnedMeshRenderer>();
    if (!edits.SetField(bodyAt, *skin, "blendShapeWeights", *parts.root, error) ||
        !edits.SetField(bodyAt, *skin, "materials", *parts.root, error))
        return false;

    if (parts.shirt) {
        auto shirtPath = PathBelow(*parts.root, *parts.shirt);
        JsonPath shirtAt;
        if (!shirtPath || !FindComponentOn(source, kRenderer, *shirtPath, shirtAt, error))
            return false;
        // The object's own entry holds the components list the renderer stands in.
        JsonPath shirtObject(shirtAt.begin(), shirtAt.end() - 2);
        const auto* renderer = parts.shirt->GetComponent<engine::Renderer>();
        if (!edits.Set(shirtObject, "active", parts.shirt->activeSelf(), error) ||
            !edits.SetField(shirtAt, *renderer, "materials", *parts.root, error))
            return false;
    }
    return edits.Write(error);
}

bool Edit(const DressEditRequest& request, DressEditOutcome& outcome) {
    static const TemplateComponentKind kDresser{typeid(Dresser), "dresser",
                                                "a BigGuy_CharCustomize"};
    const std::string& where = request.templatePath;
    std::string& error = outcome.error;
    TemplateText source;
    TemplateCharacter entry;
    if (!ReadTemplateText(where, source, error) ||
        !FindTemplateComponent(source.document, kDresser, std::nullopt, where, entry, error))
        return false;
    engine::GameObject* instance = InstantiateTemplateText(source, error);
    if (!instance) return false;
    outcome.model = instance;
    engine::GameObject* owner = engine::FindBelow(*instance, entry.objectPath);
    auto* dresser = owner ? owner->GetComponent<Dresser>() : nullptr;
    if (!dresser)
        return Fail(error, fmt::format("{}: object \"{}\" cannot be told from its siblings", where,
                                       ShownObjectPath(entry.objectPath)));
    dresser->bodyType = static_cast<Dresser::BodyType>(request.body);
    dresser->shirtType = static_cast<Dresser::ShirtType>(request.shirt);
    dresser->shortsType = static_cast<Dresser::ShortsType>(request.shorts);
    dresser->Dev_ApplySelection();
    auto* list = owner->GetComponent<BigGuy_AssetsList>();
    engine::GameObject* body = list ? list->BodyObject.get() : nullptr;
    if (!body || !body->GetComponent<engine::SkinnedMeshRenderer>())
        return Fail(error, fmt::format("{}: the dresser on \"{}\" has no BigGuy_AssetsList with a "
                                       "skinned BodyObject beside it",
                                       where, ShownObjectPath(entry.objectPath)));
    return WriteBack(source, entry.jsonPath, {instance, dresser, body, list->ShirtObject.get()},
                     error);
}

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
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != 3)
        return Fail(error, fmt::format("\"{}\": give BODY,SHIRT,SHORTS, e.g. V2,No,V1", text));
    return ParseChoice<Dresser::BodyType>(parts[0], "body (V1, V2)", request.body, error) &&
           ParseChoice<Dresser::ShirtType>(parts[1], "shirt (V1, V2, No)", request.shirt, error) &&
           ParseChoice<Dresser::ShortsType>(parts[2], "shorts (V1, V2)", request.shorts, error);
}

DressEditOutcome EditDress(const DressEditRequest& request) {
    DressEditOutcome outcome;
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
