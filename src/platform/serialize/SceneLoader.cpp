/*
 * Reads a scene file, builds its objects as a detached list of roots, and swaps them in for the
 * active scene only at the very end. LoadScene checks that the file exists and hands LoadSceneNow
 * to the engine as an end-of-frame action; LoadSceneNow parses, builds, resolves references and
 * then replaces the scene. A file that cannot be parsed or built makes it return early, with the
 * active scene still in place.
 */
#include "platform/serialize/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/ObjectTemplate.h"

namespace engine {

namespace {

std::optional<Json> ReadSceneJson(std::string_view assetPath) {
    auto file = Resources::Resolve(assetPath);
    if (!file) return std::nullopt;
    auto text = ReadTextFile(*file);
    if (!text) {
        Log::Error("{}: cannot read the scene file", assetPath);
        return std::nullopt;
    }
    Json json;
    std::string error;
    if (!ParseJson(*text, json, error)) {
        Log::Error("{}: the scene is {}", assetPath, error);
        return std::nullopt;
    }
    if (!json.is_object()) {
        Log::Error("{}: the scene is not a JSON object", assetPath);
        return std::nullopt;
    }
    return json;
}

}  // namespace

bool SceneLoader::LoadScene(std::string_view assetPath) {
    EngineCore* engine = EngineCore::Current();
    if (!engine) return false;
    if (!Resources::Exists(assetPath)) {
        Log::Error("scene \"{}\" does not exist", assetPath);
        return false;
    }
    // The view may not outlive this call, so the closure owns a copy of the path. The result of
    // LoadSceneNow is dropped here: true means the load was handed over, not that it succeeded.
    engine->ReplaceEndOfFrameAction([path = std::string(assetPath)] { LoadSceneNow(path); });
    return true;
}

bool SceneLoader::LoadSceneNow(std::string_view assetPath) {
    EngineCore* engine = EngineCore::Current();
    auto json = ReadSceneJson(assetPath);
    if (!engine || !json) return false;
    ReadContext ctx;
    ctx.file = std::string(assetPath);
    TemplateBuilder builder(ctx);
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        if (auto it = json->find("objects"); it != json->end() && it->is_array()) {
            for (const Json& entry : *it) {
                std::string name = entry.is_object() ? TemplateBuilder::EntryName(entry) : "?";
                roots.push_back(builder.Build(entry, name));
            }
        } else {
            // This does not stop the load: the result is a scene without objects.
            ctx.Error("a scene needs an \"objects\" list");
        }
    } catch (const std::exception& e) {
        // Every value is type-checked before use; this catches what a check missed.
        Log::Error("{}: the scene cannot be built: {}", assetPath, e.what());
        return false;
    }
    // Runs while `roots` still owns the objects, since they are moved into the scene below.
    // "Table/Leg/Foot" splits into the root "Table" and the rest "Leg/Foot"; plain "Table" leaves
    // an empty rest, which is the root itself. Among roots of the same name the first one is
    // searched.
    ctx.ResolveReferences([&roots](std::string_view path) -> GameObject* {
        std::string_view first = path.substr(0, path.find('/'));
        std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
        for (auto& root : roots)
            if (root->name() == first) return FindBelow(*root, rest);
        return nullptr;
    });
    // The asset path serves as the name when the file gives none or one that is not a text.
    std::string sceneName(assetPath);
    if (auto it = json->find("name"); it != json->end()) {
        ctx.objectPath.clear();
        ctx.field = "name";
        if (it->is_string()) {
            sceneName = it->get<std::string>();
        } else {
            ctx.Error(fmt::format("expected a text, got {}", JsonExcerpt(*it)));
        }
    }
    Scene& scene = engine->Scenes().ReplaceActive(sceneName);
    scene.SetPath(std::string(assetPath));
    for (auto& root : roots) scene.AddRoot(std::move(root));
    return true;
}

}  // namespace engine
