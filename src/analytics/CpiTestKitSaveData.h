#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Brisquel::HyperCasual {

/// What the analytics kit keeps across runs.
struct CpiTestKitSaveData {
    /// Seconds of play over all runs.
    double totalPlayTime = 0;
    /// Level ends reported over all runs.
    std::int32_t levelIndex = 0;

    /// Compact JSON, members in this order: {"totalPlayTime":12.5,"levelIndex":3}.
    std::string ToJson() const;
    /// The record in `text`; a missing member keeps its default. Nothing, with `error` set,
    /// when the text is not a JSON object of such members.
    static std::optional<CpiTestKitSaveData> FromJson(std::string_view text, std::string& error);
};

}  // namespace Brisquel::HyperCasual
