#include "analytics/CpiTestKitSaveData.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Brisquel::HyperCasual {

std::string CpiTestKitSaveData::ToJson() const {
    // "{}" prints the shortest text that reads back as the same double.
    double time = std::isfinite(totalPlayTime) ? totalPlayTime : 0.0;
    return fmt::format("{{\"totalPlayTime\":{},\"levelIndex\":{}}}", time, levelIndex);
}

std::optional<CpiTestKitSaveData> CpiTestKitSaveData::FromJson(std::string_view text,
                                                               std::string& error) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "the record is not a JSON object";
        return std::nullopt;
    }
    CpiTestKitSaveData data;
    if (auto it = json.find("totalPlayTime"); it != json.end()) {
        if (!it->is_number()) {
            error = "totalPlayTime is not a number";
            return std::nullopt;
        }
        data.totalPlayTime = it->get<double>();
    }
    if (auto it = json.find("levelIndex"); it != json.end()) {
        using Limits = std::numeric_limits<std::int32_t>;
        bool whole = it->is_number_integer() || it->is_number_unsigned();
        if (!whole || (it->is_number_unsigned() && it->get<std::uint64_t>() > Limits::max()) ||
            (it->is_number_integer() && (it->get<std::int64_t>() < Limits::min() ||
                                         it->get<std::int64_t>() > Limits::max()))) {
            error = "levelIndex is not a 32-bit whole number";
            return std::nullopt;
        }
        data.levelIndex = static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    return data;
}

}  // namespace Brisquel::HyperCasual
