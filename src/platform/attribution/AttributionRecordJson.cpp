/*
 * Converts an attribution record to a JSON object and back. One table of names and member pointers
 * drives both directions for the text members, so they cannot drift apart; the optional cost is
 * handled separately because it is a number that may be absent.
 */
#include "platform/attribution/AttributionRecordJson.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Member names in the record's JSON form, with where each lives in the record.
struct TextMember {
    const char* name;
    std::string AttributionRecord::*member;
};

// A new text member needs only a row here. Changing a name changes the written form and stops
// older JSON from filling that member.
constexpr TextMember kTextMembers[] = {
    {"adid", &AttributionRecord::adid},
    {"network", &AttributionRecord::network},
    {"adgroup", &AttributionRecord::adgroup},
    {"campaign", &AttributionRecord::campaign},
    {"creative", &AttributionRecord::creative},
    {"clickLabel", &AttributionRecord::clickLabel},
    {"trackerName", &AttributionRecord::trackerName},
    {"trackerToken", &AttributionRecord::trackerToken},
    {"costType", &AttributionRecord::costType},
    {"costCurrency", &AttributionRecord::costCurrency},
    {"fbInstallReferrer", &AttributionRecord::fbInstallReferrer},
};

constexpr const char* kCostAmount = "costAmount";

}  // namespace

nlohmann::json ToJson(const AttributionRecord& record) {
    nlohmann::json json = nlohmann::json::object();
    for (const TextMember& m : kTextMembers) json[m.name] = record.*m.member;
    // A missing cost is written as null, which the reader skips, so it stays distinct from a cost
    // of 0.
    json[kCostAmount] = record.costAmount ? nlohmann::json(*record.costAmount) : nlohmann::json();
    return json;
}

AttributionRecord AttributionRecordFromJson(const nlohmann::json& json) {
    AttributionRecord record;
    if (!json.is_object()) return record;
    for (const TextMember& m : kTextMembers) {
        auto it = json.find(m.name);
        if (it != json.end() && it->is_string()) record.*m.member = it->get<std::string>();
    }
    auto cost = json.find(kCostAmount);
    // Integers count as numbers too: 2 is read as 2.0.
    if (cost != json.end() && cost->is_number()) record.costAmount = cost->get<double>();
    return record;
}

}  // namespace engine
