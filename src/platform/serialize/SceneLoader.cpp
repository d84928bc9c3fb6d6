#include "platform/serialize/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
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
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("{}: the scene is not a valid JSON object", assetPath);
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
    if (auto it = json->find("objects"); it != json->end() && it->is_array()) {
        for (const Json& entry : *it) {
            std::string name =
                entry.is_object() ? entry.value("name", std::string("GameObject")) : "?";
            roots.push_back(builder.Build(entry, name));
        }
    } else {
        ctx.Error("a scene needs an \"objects\" list");
    }
    ctx.ResolveReferences([&roots](std::string_view path) -> GameObject* {
        std::string_view first = path.substr(0, path.find('/'));
        std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
        for (auto& root : roots)
            if (root->name() == first) return FindBelow(*root, rest);
        return nullptr;
    });
    Scene& scene = engine->Scenes().ReplaceActive(json->value("name", std::string(assetPath)));
    scene.SetPath(std::string(assetPath));
    for (auto& root : roots) scene.AddRoot(std::move(root));
    return true;
}

}  // namespace engine
