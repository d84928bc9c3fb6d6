/*
 * Finds the one component of a given kind in a template's JSON and reports both the JSON path to
 * it and the path of its object. CollectComponents walks the document recursively and gathers the
 * matches, then FindTemplateComponent filters them by object path and accepts the result only if a
 * single one is left. The two paths grow side by side during the walk: one addresses the JSON for
 * editing, the other names the object in messages and in the caller's choice.
 */
#include "app/TemplateCharacters.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/serialize/TypeRegistry.h"

namespace app {

namespace {

using engine::Json;
using engine::JsonPath;

// The root's path is "", so its children get no leading slash: "" and "Arm" give "Arm", then "Arm"
// and "Hand" give "Arm/Hand".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Every component of a kind of `baseType`, in components, overrides and children.
void CollectComponents(const Json& entry, const JsonPath& path, const std::string& objectPath,
                       const engine::TypeInfo& baseType, std::vector<TemplateCharacter>& out) {
    if (!entry.is_object()) return;
    if (auto it = entry.find("components"); it != entry.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            // An entry without a text type, or with an unregistered one, is skipped without a
            // message, so a misspelt type is simply not found.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const engine::TypeInfo* type = engine::TypeRegistry::Find(c["type"].get<std::string>());
            if (!type || !type->IsA(baseType)) continue;
            JsonPath at = path;
            at.insert(at.end(), {std::string("components"), i});
            out.push_back({at, objectPath});
        }
    }
    if (auto it = entry.find("overrides"); it != entry.end() && it->is_object()) {
        for (auto o = it->begin(); o != it->end(); ++o) {
            // An override's key serves both as its step in the JSON and as its part of the object
            // path.
            JsonPath at = path;
            at.insert(at.end(), {std::string("overrides"), o.key()});
            CollectComponents(o.value(), at, Join(objectPath, o.key()), baseType, out);
        }
    }
    if (auto it = entry.find("children"); it != entry.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& child = (*it)[i];
            if (!child.is_object()) continue;
            JsonPath at = path;
            at.insert(at.end(), {std::string("children"), i});
            // A child without a name goes by "GameObject", and one whose name isn't text by "?".
            const Json& name = child.contains("name") ? child["name"] : Json("GameObject");
            CollectComponents(child, at,
                              Join(objectPath, name.is_string() ? name.get<std::string>() : "?"),
                              baseType, out);
        }
    }
}

}  // namespace

bool FindTemplateComponent(const Json& document, const TemplateComponentKind& kind,
                           const std::optional<std::string>& objectPath, const std::string& where,
                           TemplateCharacter& found, std::string& error) {
    const engine::TypeInfo* baseType = engine::TypeRegistry::Find(kind.baseType);
    std::vector<TemplateCharacter> components;
    CollectComponents(document, {}, "", *baseType, components);
    if (objectPath) {
        // The root is stored as "", which a caller may write as "/"; an empty wanted path matches
        // it too.
        std::erase_if(components, [&](const TemplateCharacter& c) {
            return c.objectPath != *objectPath && !(c.objectPath.empty() && *objectPath == "/");
        });
    }
    if (components.empty()) {
        error = fmt::format(
            "{}: no {} component ({}) {}; a {} made from a nested template is edited in that "
            "template's file",
            where, kind.noun, kind.described,
            objectPath ? fmt::format("on object \"{}\"", *objectPath) : std::string("in the file"),
            kind.noun);
        return false;
    }
    // Even with an object path given, two matching components on that one object end here, as the
    // path can't tell them apart.
    if (components.size() > 1) {
        std::string list;
        for (const TemplateCharacter& c : components)
            list +=
                (list.empty() ? "" : ", ") + fmt::format("\"{}\"", ShownObjectPath(c.objectPath));
        error = fmt::format("{}: several {}s ({}); choose one by its object path", where, kind.noun,
                            list);
        return false;
    }
    found = components.front();
    return true;
}

std::string ShownObjectPath(const std::string& objectPath) {
    return objectPath.empty() ? "/" : objectPath;
}

}  // namespace app
