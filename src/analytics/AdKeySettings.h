#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/Asset.h"

namespace Brisquel {

/// The token values of the key sets, filled in by the operator in "settings/ad_keys.json":
/// {"<key set class>": {"<key name>": "<value>", ...}, ...}. A file that is missing or
/// malformed gives empty values, with one warning.
class AdKeySettings : public engine::Asset {
public:
    static constexpr std::string_view kAssetPath = "settings/ad_keys.json";

    /// The settings file from the assets folder, loaded once while anything holds it.
    static std::shared_ptr<const AdKeySettings> Shared();

    static std::shared_ptr<AdKeySettings> LoadFromFile(const std::filesystem::path& file,
                                                       const std::string& assetPath);
    /// Reads the JSON text; problems are logged against `source`.
    static std::shared_ptr<AdKeySettings> FromText(std::string_view text, std::string_view source);

    /// The value configured for `key` of `keySet`; empty when there is none.
    std::string Value(std::string_view keySet, std::string_view key) const;

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> values_;
};

}  // namespace Brisquel
