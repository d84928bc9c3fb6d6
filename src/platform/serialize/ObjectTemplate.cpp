/*
 * Builds a tree of game objects from a JSON template. FromJson runs a TemplateBuilder from the
 * root entry down: a plain entry becomes a new object, while an entry with "template" starts as a
 * clone of another loaded template and is then changed by its own properties and overrides.
 * Problems are reported through one shared ReadContext, whose objectPath and field say where the
 * build stands, so the methods set them before reading and put them back after going deeper. A bad
 * entry is reported and the build goes on with the rest. References are resolved last, against the
 * complete tree.
 */
#include "platform/serialize/ObjectTemplate.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldCodec.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

namespace {

constexpr int kMaxTemplateDepth = 16;  // templates nested deeper than this are a loop

// The keys ApplyProperties accepts without an error. A new property has to be added here as well
// as in the code that reads it.
const char* const kObjectKeys[] = {"name",       "active",   "position", "rotation",  "scale",
                                   "components", "children", "template", "overrides", "comment"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys)
        if (key == k) return true;
    return false;
}

}  // namespace

ObjectTemplate::~ObjectTemplate() = default;

// An empty path or "." means the root itself, other paths are searched from its transform, and
// null means nothing was found. Overrides and references both look up their objects here.
GameObject* FindBelow(GameObject& root, std::string_view path) {
    if (path.empty() || path == ".") return &root;
    Transform* t = root.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadFromFile(const std::filesystem::path& file,
                                                             const std::string& assetPath) {
    auto text = ReadTextFile(file);
    if (!text) {
        Log::Error("{}: cannot read the template file", assetPath);
        return nullptr;
    }
    Json json;
    std::string error;
    if (!ParseJson(*text, json, error)) {
        Log::Error("{}: the template is {}", assetPath, error);
        return nullptr;
    }
    if (!json.is_object()) {
        Log::Error("{}: the template is not a JSON object", assetPath);
        return nullptr;
    }
    try {
        return FromJson(json, assetPath);
    } catch (const std::exception& e) {
        // Every value is type-checked before use; this catches what a check missed.
        Log::Error("{}: the template cannot be built: {}", assetPath, e.what());
        return nullptr;
    }
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromJson(const Json& json,
                                                         const std::string& assetPath) {
    ReadContext ctx;
    ctx.file = assetPath;
    TemplateBuilder builder(ctx);
    std::unique_ptr<GameObject> root = builder.Build(json, "");
    GameObject* rootRaw = root.get();
    // Done after Build, as a reference may name an object built later than the component that
    // holds it. It also has to come before root is moved away, while this function still owns the
    // tree.
    ctx.ResolveReferences([rootRaw](std::string_view path) { return FindBelow(*rootRaw, path); });
    return std::make_shared<ObjectTemplate>(std::move(root));
}

// A missing or non-text name gives "GameObject"; ApplyProperties is what reports the wrong kind.
std::string TemplateBuilder::EntryName(const Json& entry) {
    auto it = entry.find("name");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

// Returns an object even for a bad entry, an empty one, so callers can attach or use the result
// without a null check. The path is empty for the root, and paths below it leave out the root's
// name.
std::unique_ptr<GameObject> TemplateBuilder::Build(const Json& entry, const std::string& path) {
    ctx_.objectPath = path;
    ctx_.field.clear();
    if (!entry.is_object()) {
        ctx_.Error(fmt::format("expected an object entry, got {}", JsonExcerpt(entry)));
        return std::make_unique<GameObject>();
    }
    if (entry.contains("template")) return BuildInstance(entry, path);
    auto object = std::make_unique<GameObject>(EntryName(entry));
    // Not overriding: the name was given at construction, and listed components are added as new
    // ones.
    ApplyProperties(*object, entry, false);
    BuildChildren(*object, entry, path);
    return object;
}

// The order decides which setting wins: the cloned template first, then the entry's own
// properties, then the overrides. The entry's children come last, so override paths are looked up
// before those children exist.
std::unique_ptr<GameObject> TemplateBuilder::BuildInstance(const Json& entry,
                                                           const std::string& path) {
    const Json& ref = entry["template"];
    std::shared_ptr<ObjectTemplate> nested;
    if (!ref.is_string()) {
        ctx_.Error(fmt::format("\"template\" must be an asset path, got {}", JsonExcerpt(ref)));
    } else if (depth_ >= kMaxTemplateDepth) {
        ctx_.Error(fmt::format("templates nest deeper than {}: \"{}\" is part of a loop",
                               kMaxTemplateDepth, ref.get<std::string>()));
    } else {
        // Raised just while the load runs, so templates side by side do not add up; the check
        // above refuses a load once 16 are under way.
        ++depth_;
        nested = Resources::Load<ObjectTemplate>(ref.get<std::string>());
        --depth_;
        ctx_.objectPath = path;
        if (!nested) {
            ctx_.Error(fmt::format("template \"{}\" could not be loaded", ref.get<std::string>()));
        } else {
            // Characters, gimmicks and parts are built into level after level: kept parsed.
            Resources::KeepLoaded<ObjectTemplate>(ref.get<std::string>());
        }
    }
    // Cloning leaves the loaded template unchanged for its other users. If the load failed, an
    // empty object takes its place, and the properties, overrides and children below are still
    // applied to it.
    std::unique_ptr<GameObject> object =
        nested ? CloneTree(nested->root()) : std::make_unique<GameObject>();
    ApplyProperties(*object, entry, true);
    if (auto it = entry.find("overrides"); it != entry.end()) {
        if (!it->is_object()) {
            ctx_.Error("\"overrides\" must map child paths to properties");
        } else {
            for (auto o = it->begin(); o != it->end(); ++o) {
                GameObject* target = FindBelow(*object, o.key());
                // The lookup is relative to this instance, while the full path is for messages and
                // for children: under "Room", the key "Door/Handle" gives "Room/Door/Handle".
                std::string targetPath = path.empty() ? o.key() : path + "/" + o.key();
                ctx_.objectPath = targetPath;
                if (!target) {
                    ctx_.Error(fmt::format("override names no object \"{}\"", o.key()));
                    continue;
                }
                // An override can change its target and also add children to it. If the value is
                // not an object, the first call reports it and the second finds no children.
                ApplyProperties(*target, o.value(), true);
                BuildChildren(*target, o.value(), targetPath);
            }
        }
    }
    // The overrides have moved objectPath to their targets, so it is set back before the entry's
    // own children are read.
    ctx_.objectPath = path;
    BuildChildren(*object, entry, path);
    return object;
}

void TemplateBuilder::BuildChildren(GameObject& object, const Json& entry,
                                    const std::string& path) {
    auto it = entry.find("children");
    if (it == entry.end()) return;
    if (!it->is_array()) return ctx_.Error("\"children\" must be a list");
    for (const Json& child : *it) {
        // A child that is not an object gets "?" in its path. Build reports it there and the empty
        // object it returns is attached all the same.
        std::string name = child.is_object() ? EntryName(child) : "?";
        std::string childPath = path.empty() ? name : path + "/" + name;
        object.AttachChild(Build(child, childPath));
    }
    // Building the children moved objectPath down the tree; later messages should name this object
    // again.
    ctx_.objectPath = path;
}

// Keys that are absent leave the object as it is, which lets an override name just what it
// changes. The keys "template", "overrides" and "children" pass the check here but are handled by
// the other build methods.
void TemplateBuilder::ApplyProperties(GameObject& object, const Json& entry, bool overriding) {
    if (!entry.is_object()) return ctx_.Error("expected an object entry");
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!IsObjectKey(it.key()))
            ctx_.Error(fmt::format("unknown object property \"{}\"", it.key()));
    if (auto it = entry.find("name"); it != entry.end()) {
        if (!it->is_string()) {
            ctx_.field = "name";
            ctx_.Error(fmt::format("expected a text, got {}", JsonExcerpt(*it)));
            ctx_.field.clear();
        } else if (overriding) {
            object.SetName(it->get<std::string>());
        }
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        bool active = true;
        ctx_.field = "active";
        FieldCodec<bool>::Read(*it, active, ctx_);
        object.SetActive(active);
    }
    Transform* t = object.transform();
    if (auto it = entry.find("position"); it != entry.end()) {
        Vec3 p = t->localPosition();
        ctx_.field = "position";
        FieldCodec<Vec3>::Read(*it, p, ctx_);
        t->SetLocalPosition(p);
    }
    if (auto it = entry.find("rotation"); it != entry.end()) {
        Quat q = t->localRotation();
        ctx_.field = "rotation";
        FieldCodec<Quat>::Read(*it, q, ctx_);
        t->SetLocalRotation(q);
    }
    if (auto it = entry.find("scale"); it != entry.end()) {
        Vec3 s = t->localScale();
        ctx_.field = "scale";
        // A single number scales all three axes alike: 2 gives {2, 2, 2}.
        if (it->is_number()) {
            float f = s.x;
            FieldCodec<float>::Read(*it, f, ctx_);
            s = {f, f, f};
        } else {
            FieldCodec<Vec3>::Read(*it, s, ctx_);
        }
        t->SetLocalScale(s);
    }
    // Cleared so that an error about the component list is not reported under the last property
    // read.
    ctx_.field.clear();
    if (auto it = entry.find("components"); it != entry.end()) {
        if (!it->is_array()) return ctx_.Error("\"components\" must be a list");
        for (const Json& c : *it) ApplyComponent(object, c, overriding);
    }
}

// Finds or creates the component, then reads the entry's other members into it. Without a usable
// type nothing is created.
void TemplateBuilder::ApplyComponent(GameObject& object, const Json& entry, bool overriding) {
    ctx_.field.clear();
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        return ctx_.Error(
            fmt::format("a component entry needs a \"type\": {}", JsonExcerpt(entry)));
    std::string typeName = entry["type"];
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return ctx_.Error(fmt::format("unknown component type \"{}\"", typeName));
    Component* target = nullptr;
    // When overriding, an existing component of exactly this type is changed instead of adding a
    // second; a derived type does not match. If several match, the last one is taken, as the loop
    // runs to the end.
    if (overriding) {
        for (const auto& c : object.components())
            if (TypeOf(*c) == type) target = c.get();
    }
    // An object already has its transform, so an entry for it edits that one even when not
    // overriding.
    if (!target && type->name() == "engine::Transform") target = object.transform();
    if (!target) {
        // Checked before Create, because an abstract type has no instance to add.
        if (type->IsAbstract())
            return ctx_.Error(fmt::format("component type \"{}\" is abstract", typeName));
        target = object.AddComponent(type->Create());
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "comment") continue;
        // Messages then name type and member together, as in "Mover.speed".
        ctx_.field = std::string(type->shortName()) + "." + key;
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(it.value(), enabled, ctx_);
            target->SetEnabled(enabled);
            continue;
        }
        // An unknown key is reported and skipped, so the remaining fields are still read.
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            ctx_.Error("unknown field");
            continue;
        }
        // The field reader takes an untyped pointer made from the Component pointer, the same form
        // in which CopyFields in Instantiate.cpp receives its components.
        field->read(static_cast<void*>(target), it.value(), ctx_);
    }
    ctx_.field.clear();
}

}  // namespace engine
