/*
 * Copies the attribution service's record into the game's own struct and renders it as text for
 * the log, so that holders of the result do not depend on the service's type. A new member needs a
 * line in both From and ToString, as nothing links the two lists.
 */
#include "analytics/AttributionInfo.h"

#include <fmt/format.h>

#include "platform/attribution/AttributionTypes.h"

namespace Brisquel::HyperCasual {

AttributionInfo AttributionInfo::From(const engine::AttributionRecord& record) {
    AttributionInfo info;
    info.AdId = record.adid;
    info.Network = record.network;
    info.AdGroup = record.adgroup;
    info.Campaign = record.campaign;
    info.Creative = record.creative;
    info.ClickLabel = record.clickLabel;
    info.TrackerName = record.trackerName;
    info.TrackerToken = record.trackerToken;
    info.CostType = record.costType;
    info.CostAmount = record.costAmount;
    info.CostCurrency = record.costCurrency;
    info.FbInstallReferrer = record.fbInstallReferrer;
    return info;
}

std::string AttributionInfo::ToString() const {
    std::string text = "[AttributeionInfo]\n";
    // Appends one line per call: label "Network" with value "abc" adds a tab, "Network: abc" and a
    // line break, so the finished text also ends in a line break.
    auto line = [&text](const char* label, const auto& value) {
        fmt::format_to(std::back_inserter(text), "\t{}: {}\n", label, value);
    };
    line("AdId", AdId);
    line("Network", Network);
    line("AdGroup", AdGroup);
    line("Campaign", Campaign);
    line("Creative", Creative);
    line("ClickLabel", ClickLabel);
    line("TrackerName", TrackerName);
    line("TrackerToken", TrackerToken);
    line("CostType", CostType);
    // The struct can tell an absent amount from a real 0, but the text cannot.
    line("CostAmount", CostAmount.value_or(0.0));
    line("CostCurrency", CostCurrency);
    line("FbInstallReferrer", FbInstallReferrer);
    return text;
}

}  // namespace Brisquel::HyperCasual
