/*
 * Reads ad and attribution tokens from a JSON settings file into a two-level map, by key set name
 * and then key name. Shared asks the resource system for the asset; LoadFromFile reads a file and
 * hands its text to FromText, and Value looks tokens up afterwards. Whatever cannot be used is
 * logged and left empty, so LoadFromFile and FromText return an object, not null, even then.
 */
#include "analytics/AdKeySettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"

namespace Brisquel {

namespace {

void WarnUnusable(std::string_view source, std::string_view why) {
    engine::Log::Warning("Ad key settings {} {}; every ad and attribution token is empty.", source,
                         why);
}

}  // namespace

std::shared_ptr<const AdKeySettings> AdKeySettings::Shared() {
    // ConfiguredAdKeys uses the result without a null check, so a missing file gives an empty
    // object.
    if (!engine::Resources::Exists(kAssetPath)) {
        WarnUnusable(kAssetPath, "is missing from the assets folder");
        return std::make_shared<const AdKeySettings>();
    }
    return engine::Resources::Load<AdKeySettings>(kAssetPath);
}

std::shared_ptr<AdKeySettings> AdKeySettings::LoadFromFile(const std::filesystem::path& file,
                                                           const std::string& assetPath) {
    std::optional<std::string> text = engine::ReadTextFile(file);
    if (!text) {
        WarnUnusable(assetPath, "cannot be read");
        return std::make_shared<AdKeySettings>();
    }
    return FromText(*text, assetPath);
}

std::shared_ptr<AdKeySettings> AdKeySettings::FromText(std::string_view text,
                                                       std::string_view source) {
    auto settings = std::make_shared<AdKeySettings>();
    nlohmann::json root;
    std::string error;
    if (!engine::ParseJson(text, root, error)) {
        WarnUnusable(source, fmt::format("is {}", error));
        return settings;
    }
    if (!root.is_object()) {
        WarnUnusable(source, "is not a JSON object of key sets");
        return settings;
    }
    for (const auto& [keySet, keys] : root.items()) {
        // One unusable key set is skipped without losing the others.
        if (!keys.is_object()) {
            engine::Log::Warning(
                "Ad key settings {}: \"{}\" is not an object of keys; its tokens are empty.",
                source, keySet);
            continue;
        }
        auto& target = settings->values_[keySet];
        for (const auto& [key, value] : keys.items()) {
            if (value.is_string()) {
                target[key] = value.get<std::string>();
            } else {
                // The message names the key but leaves out what was entered for it, which keeps
                // settings values out of the log.
                engine::Log::Warning("Ad key settings {}: {}.{} is not text; it is empty.", source,
                                     keySet, key);
            }
        }
    }
    return settings;
}

// The maps compare with std::less<>, so string_view keys are found without building strings. A
// missing set, a missing key and a blank value all give the same empty text.
std::string AdKeySettings::Value(std::string_view keySet, std::string_view key) const {
    auto set = values_.find(keySet);
    if (set == values_.end()) return {};
    auto value = set->second.find(key);
    return value == set->second.end() ? std::string() : value->second;
}

}  // namespace Brisquel
