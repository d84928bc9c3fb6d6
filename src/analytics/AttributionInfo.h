#pragma once

#include <optional>
#include <string>

namespace engine {
struct AttributionRecord;
}

namespace Brisquel::HyperCasual {

/// The install attribution the service reported, member for member.
struct AttributionInfo {
    std::string AdId;
    std::string Network;
    std::string AdGroup;
    std::string Campaign;
    std::string Creative;
    std::string ClickLabel;
    std::string TrackerName;
    std::string TrackerToken;
    std::string CostType;
    std::optional<double> CostAmount;
    std::string CostCurrency;
    std::string FbInstallReferrer;

    static AttributionInfo From(const engine::AttributionRecord& record);
    /// A header line and one tab-indented "Member: value" line per member; an absent cost
    /// amount shows as 0.
    std::string ToString() const;
};

}  // namespace Brisquel::HyperCasual
