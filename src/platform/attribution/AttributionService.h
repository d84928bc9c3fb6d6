#pragma once

#include <filesystem>
#include <string_view>

#include "platform/attribution/AttributionTypes.h"
#include "platform/core/EngineSystem.h"

namespace engine {

/// Local stand-in for the attribution service's SDK. It takes the calls the game makes and
/// appends each, as one JSON line, to "attribution.jsonl" in the data folder, where tests and
/// people can read what would have been sent. Nothing leaves the machine.
class AttributionService {
public:
    static void Start(const AttributionConfig& config);
    static void TrackEvent(const AttributionEvent& event);
    static void TrackAdRevenue(const AdRevenueRecord& record);
    static void CheckForNewAttStatus();

    /// Hands `record` to the callback registered at start, as the service does when it has
    /// attributed the install. Also recorded; without a callback it is only recorded.
    static void DeliverAttribution(const AttributionRecord& record);
    /// Delivers the record in `file` (a JSON object with the record's member names), if the file
    /// exists. Start does this with "attribution_feed.json" from the data folder, so a tool can
    /// play the service's answer into a run. Returns whether a record was delivered.
    static bool DeliverAttributionFrom(const std::filesystem::path& file);

    static bool IsStarted();
    /// Forgets the start and the callback.
    static void Reset();

    static std::filesystem::path RecordFile();
    static constexpr std::string_view kRecordFileName = "attribution.jsonl";
    static constexpr std::string_view kFeedFileName = "attribution_feed.json";
};

/// The engine's attribution session behind `AttributionService`.
struct AttributionState final : EngineSystem {
    bool started = false;
    AttributionCallback attributionChanged;
};

}  // namespace engine
