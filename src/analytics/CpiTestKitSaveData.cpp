/*
 * Writes the kit's record as a one-line JSON object and reads it back with strict type checks.
 * Reading stops at the first problem and returns nothing, with a message naming the member at
 * fault, so a half-read record never reaches the caller.
 */
#include "analytics/CpiTestKitSaveData.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/serialize/JsonRead.h"

namespace Brisquel::HyperCasual {

namespace {

using Json = nlohmann::json;

// A value as a message may show it: primitives as written, containers by their kind only.
std::string Describe(const Json& value) {
    if (value.is_string()) return "a string";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return value.dump();
}

bool FitsInt32(const Json& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Tested first because the JSON library also counts unsigned values as integers. Read as
    // signed, 18446744073709551615 would become -1 and pass the range check below.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= Limits::max();
    // Refuses 3.0 as well, since the parser stores it as a floating-point number.
    if (!value.is_number_integer()) return false;
    std::int64_t v = value.get<std::int64_t>();
    return v >= Limits::min() && v <= Limits::max();
}

}  // namespace

// JSON has no infinity or NaN, so a non-finite play time is written as 0 to keep the record
// readable.
std::string CpiTestKitSaveData::ToJson() const {
    // "{}" prints the shortest text that reads back as the same double.
    double time = std::isfinite(totalPlayTime) ? totalPlayTime : 0.0;
    if (time == 0) time = 0.0;  // -0 would read back as the whole number 0 and write as "0"
    return fmt::format("{{\"totalPlayTime\":{},\"levelIndex\":{}}}", time, levelIndex);
}

std::optional<CpiTestKitSaveData> CpiTestKitSaveData::FromJson(std::string_view text,
                                                               std::string& error) {
    Json json;
    std::string why;
    if (!engine::ParseJson(text, json, why)) {
        error = fmt::format("the record is {}", why);
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = fmt::format("the record is {}, not a JSON object", Describe(json));
        return std::nullopt;
    }
    CpiTestKitSaveData data;
    // A missing member keeps its default instead of failing. Members not known here are ignored,
    // and the next ToJson leaves them out.
    if (auto it = json.find("totalPlayTime"); it != json.end()) {
        if (!it->is_number()) {
            error = fmt::format("member \"totalPlayTime\" is {}, not a number", Describe(*it));
            return std::nullopt;
        }
        data.totalPlayTime = it->get<double>();
    }
    if (auto it = json.find("levelIndex"); it != json.end()) {
        if (!FitsInt32(*it)) {
            error = fmt::format("member \"levelIndex\" is {}, not a 32-bit whole number",
                                Describe(*it));
            return std::nullopt;
        }
        data.levelIndex = static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    return data;
}

}  // namespace Brisquel::HyperCasual
