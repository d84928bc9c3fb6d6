#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/JsonFwd.h"

namespace engine {

/// A data asset: a JSON object whose members are the fields T lists in its Reflect. Derive as
/// `class GameSettings : public engine::DataAsset<GameSettings>`, and instantiate the loaders in
/// T's .cpp file, where the field list is known: `template class engine::DataAsset<T>;` after
/// including platform/serialize/FieldsAsset.h.
template <class T>
class DataAsset : public Asset {
public:
    static std::shared_ptr<T> LoadFromFile(const std::filesystem::path& file,
                                           const std::string& assetPath);
    static std::shared_ptr<T> FromJson(const Json& json, const std::string& assetPath);
};

}  // namespace engine
