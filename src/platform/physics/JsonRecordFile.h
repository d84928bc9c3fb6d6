#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/serialize/Reflector.h"

namespace engine {

/// Loads an asset that is one JSON object of reflected fields; unknown or ill-typed fields are
/// logged against the asset path and the rest is kept.
template <class A>
std::shared_ptr<A> LoadJsonRecordFile(const std::filesystem::path& file,
                                      const std::string& assetPath) {
    auto text = ReadTextFile(file);
    if (!text) {
        Log::Error("{}: cannot read the file", assetPath);
        return nullptr;
    }
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("{}: not a valid JSON object", assetPath);
        return nullptr;
    }
    auto asset = std::make_shared<A>();
    ReadContext ctx;
    ctx.file = assetPath;
    ReadFields(RecordFields<A>(), asset.get(), json, ctx);
    return asset;
}

}  // namespace engine
