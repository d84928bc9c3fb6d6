#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/DataAsset.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/Reflector.h"

namespace engine {

/// Reads an asset of type T that is one JSON object of the fields T lists in its Reflect; bad
/// members are logged against `assetPath` and the rest is kept.
template <class T>
std::shared_ptr<T> ReadFieldsAsset(const Json& json, const std::string& assetPath) {
    auto asset = std::make_shared<T>();
    ReadContext ctx;
    ctx.file = assetPath;
    static const char* const ignored[] = {"comment", nullptr};
    ReadFields(RecordFields<T>(), asset.get(), json, ctx, ignored);
    ctx.ResolveReferences([](std::string_view) { return nullptr; });
    return asset;
}

/// The same, from a file; null (with an error naming it) when it is not a JSON object.
template <class T>
std::shared_ptr<T> LoadFieldsAsset(const std::filesystem::path& file,
                                   const std::string& assetPath) {
    auto text = ReadTextFile(file);
    if (!text) {
        Log::Error("{}: the data asset cannot be read", assetPath);
        return nullptr;
    }
    Json json;
    std::string error;
    if (!ParseJson(*text, json, error)) {
        Log::Error("{}: the data asset is {}", assetPath, error);
        return nullptr;
    }
    if (!json.is_object()) {
        Log::Error("{}: the data asset is not a JSON object", assetPath);
        return nullptr;
    }
    try {
        return ReadFieldsAsset<T>(json, assetPath);
    } catch (const std::exception& e) {
        // Every value is type-checked before use; this catches what a check missed.
        Log::Error("{}: the data asset cannot be built: {}", assetPath, e.what());
        return nullptr;
    }
}

// DataAsset's loaders; `template class engine::DataAsset<T>;` makes them in T's .cpp file.
template <class T>
std::shared_ptr<T> DataAsset<T>::LoadFromFile(const std::filesystem::path& file,
                                              const std::string& assetPath) {
    return LoadFieldsAsset<T>(file, assetPath);
}

template <class T>
std::shared_ptr<T> DataAsset<T>::FromJson(const Json& json, const std::string& assetPath) {
    return ReadFieldsAsset<T>(json, assetPath);
}

}  // namespace engine
