/*
 * Keeps one small JSON text per level in the settings store and merges new results into it. Record
 * fetches the earlier value through Get, which parses it with FromText, then takes the better of
 * each part and writes ToText back when something changed. A value that fails to parse counts as
 * none, so the next Record overwrites it.
 */
#include "game/BestResults.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/StarRating.h"
#include "platform/core/Log.h"
#include "platform/serialize/JsonRead.h"
#include "platform/storage/Settings.h"

namespace NewGame {

namespace {

// A whole number from lo to hi, or none with `error` saying why.
std::optional<int> WholeIn(const engine::Json& object, const char* member, int lo, int hi,
                           std::string& error) {
    auto it = object.find(member);
    if (it == object.end()) {
        error = fmt::format("member \"{}\" is missing", member);
        return std::nullopt;
    }
    // The JSON library also reports unsigned numbers as integers, so this test comes first.
    // Comparing with hi before the signed cast keeps a huge value from turning negative; hi itself
    // must not be negative. 3000000000 exceeds the int maximum and 2.5 is no integer, so both end
    // at the error below.
    if (it->is_number_unsigned()) {
        if (std::uint64_t v = it->get<std::uint64_t>();
            v <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(v) >= lo)
            return static_cast<int>(v);
    } else if (it->is_number_integer()) {
        if (std::int64_t v = it->get<std::int64_t>(); v >= lo && v <= hi)
            return static_cast<int>(v);
    }
    error = fmt::format("member \"{}\" is {}, not a whole number from {} to {}", member,
                        engine::JsonExcerpt(*it), lo, hi);
    return std::nullopt;
}

}  // namespace

std::string BestResults::KeyFor(std::string_view guid) {
    return std::string(kKeyPrefix) + std::string(guid);
}

std::string BestResults::ToText(const BestResult& result) {
    // Doubled braces are how fmt writes literal ones.
    return fmt::format("{{\"volleys\":{},\"stars\":{}}}", result.volleys, result.stars);
}

std::optional<BestResult> BestResults::FromText(std::string_view text, std::string& error) {
    engine::Json json;
    std::string why;
    if (!engine::ParseJson(text, json, why)) {
        error = fmt::format("the value is {}", why);
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = fmt::format("the value is {}, not a JSON object", engine::JsonExcerpt(json));
        return std::nullopt;
    }
    std::optional<int> volleys =
        WholeIn(json, "volleys", 0, std::numeric_limits<int>::max(), error);
    if (!volleys) return std::nullopt;
    std::optional<int> stars = WholeIn(json, "stars", 1, kMaxStars, error);
    if (!stars) return std::nullopt;
    return BestResult{*volleys, *stars};
}

std::optional<BestResult> BestResults::Get(std::string_view guid) {
    if (guid.empty()) return std::nullopt;
    std::string key = KeyFor(guid);
    if (!engine::Settings::HasKey(key)) return std::nullopt;
    std::string error;
    std::optional<BestResult> best = FromText(engine::Settings::GetString(key), error);
    if (!best) engine::Log::Warning("BestResults: the stored \"{}\" is ignored: {}", key, error);
    return best;
}

BestResults::Recorded BestResults::Record(std::string_view guid, BestResult result) {
    if (guid.empty()) return {result, false};
    Recorded recorded{result, false};
    if (std::optional<BestResult> before = Get(guid)) {
        // Stored 3 volleys and 2 stars with a new 2 and 1 gives 2 and 2, which is saved; a new 4
        // and 2 leaves the stored pair as it was and returns without saving.
        recorded.best.volleys = std::min(before->volleys, result.volleys);
        recorded.best.stars = std::max(before->stars, result.stars);
        if (recorded.best == *before) return recorded;
        recorded.beatEarlier = true;
    }
    // A first result also arrives here, with beatEarlier still false.
    engine::Settings::SetString(KeyFor(guid), ToText(recorded.best));
    engine::Settings::Save();
    return recorded;
}

}  // namespace NewGame
