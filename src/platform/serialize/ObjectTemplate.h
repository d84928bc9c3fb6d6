#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/Reflection.h"

namespace engine {

/// A stored tree of objects from which copies are made. Loaded once from JSON into a detached
/// tree that never runs; Instantiate copies it.
///
/// Format: {"name", "active", "position", "rotation" (Euler degrees or quaternion), "scale",
/// "components": [{"type": "Name", "enabled": bool, <field>: value...}], "children": [...]}.
/// An entry may instead be {"template": "path.json", ...}: a copy of that template whose own
/// properties, "components" (fields of existing components, or new ones), "overrides"
/// ({"Child/Path": {same properties, "children" added there}}) and "children" (added) replace
/// or extend it.
/// References are slash paths below the template's root ("" is the root itself).
class ObjectTemplate : public Asset {
public:
    explicit ObjectTemplate(std::unique_ptr<GameObject> root) : root_(std::move(root)) {}
    ~ObjectTemplate() override;

    static std::shared_ptr<ObjectTemplate> LoadFromFile(const std::filesystem::path& file,
                                                        const std::string& assetPath);
    /// Builds a template from JSON; errors are logged against `assetPath`.
    static std::shared_ptr<ObjectTemplate> FromJson(const Json& json, const std::string& assetPath);

    const GameObject& root() const { return *root_; }
    GameObject& mutableRoot() { return *root_; }

private:
    std::unique_ptr<GameObject> root_;
};

/// Builds detached object trees from template JSON.
class TemplateBuilder {
public:
    explicit TemplateBuilder(ReadContext& ctx) : ctx_(ctx) {}
    std::unique_ptr<GameObject> Build(const Json& entry, const std::string& path);
    /// The entry's "name" when it is a text, else "GameObject" (Build reports a wrong type).
    static std::string EntryName(const Json& entry);
    /// Applies name, active flag, placement and components of `entry` to `object`.
    void ApplyProperties(GameObject& object, const Json& entry, bool overriding);

private:
    void ApplyComponent(GameObject& object, const Json& entry, bool overriding);
    void BuildChildren(GameObject& object, const Json& entry, const std::string& path);
    std::unique_ptr<GameObject> BuildInstance(const Json& entry, const std::string& path);

    ReadContext& ctx_;
    // Shared by every builder: each nested file is built by a builder of its own, and a loop
    // of files must still end.
    static inline int depth_ = 0;
};

/// The object at slash path `path` below `root` ("" is the root).
GameObject* FindBelow(GameObject& root, std::string_view path);

}  // namespace engine
