#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/resources/Asset.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/serialize/Reflector.h"

namespace engine {

/// A data asset: a JSON object whose members are the fields T lists in its Reflect. Derive as
/// `class GameSettings : public engine::DataAsset<GameSettings>`.
template <class T>
class DataAsset : public Asset {
public:
    static std::shared_ptr<T> LoadFromFile(const std::filesystem::path& file,
                                           const std::string& assetPath) {
        auto text = ReadTextFile(file);
        Json json = text ? Json::parse(*text, nullptr, false) : Json();
        if (!text || json.is_discarded() || !json.is_object()) {
            Log::Error("{}: the data asset is not a valid JSON object", assetPath);
            return nullptr;
        }
        return FromJson(json, assetPath);
    }

    /// Reads the fields from `json`; bad members are logged against `assetPath`, the rest loads.
    static std::shared_ptr<T> FromJson(const Json& json, const std::string& assetPath) {
        auto asset = std::make_shared<T>();
        ReadContext ctx;
        ctx.file = assetPath;
        static const char* const ignored[] = {"comment", nullptr};
        ReadFields(RecordFields<T>(), asset.get(), json, ctx, ignored);
        ctx.ResolveReferences([](std::string_view) { return nullptr; });
        return asset;
    }
};

}  // namespace engine
