/*
 * Turns each attribution call into a JSON line appended to the record file, and plays a feed file
 * back as the service's answer. Start stores the callback, records itself and then tries the feed;
 * a readable feed becomes a record that goes to the callback. The started flag and the callback
 * are the only state kept between calls, and they live in an engine system, so the calls that use
 * them need an engine core.
 */
#include "platform/attribution/AttributionService.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/attribution/AttributionRecordJson.h"
#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/serialize/JsonRead.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {

AttributionState& State() {
    return EngineCore::Require("AttributionService").System<AttributionState>();
}

// Gives null for an absent value, so the key still appears in the line and differs from a revenue
// of 0.
nlohmann::json Optional(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

// One line per call; the wall-clock time lets a reader see the spacing of timed events.
void Record(std::string_view call, nlohmann::json fields) {
    fields["call"] = call;
    fields["unixTime"] =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped, so one
    // line is one call. The replace handler matters because dump would otherwise throw on text
    // that is not valid UTF-8.
    std::string line = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    // A failed write is logged and goes no further; the tracking call itself carries on.
    FileStatus status = AppendToFile(AttributionService::RecordFile(), line);
    if (!status) Log::Error("Attribution call '{}' not recorded: {}", call, status.message);
}

}  // namespace

std::filesystem::path AttributionService::RecordFile() {
    return DataFolder::File(kRecordFileName);
}

void AttributionService::Start(const AttributionConfig& config) {
    AttributionState& state = State();
    state.started = true;
    // Must be stored before the feed is delivered below, since delivery looks the callback up in
    // the state. A second Start replaces it, even with an empty one.
    state.attributionChanged = config.attributionChanged;
    Record("start",
           {{"appToken", config.appToken},
            {"environment",
             config.environment == AttributionEnvironment::Production ? "production" : "sandbox"},
            {"needsCost", config.needsCost},
            {"attributionCallback", static_cast<bool>(config.attributionChanged)},
            {"callbackObject", config.callbackObjectName}});
    // Runs last so that the start line precedes the attribution line. The callback can therefore
    // run before Start returns.
    DeliverAttributionFrom(DataFolder::File(kFeedFileName));
}

void AttributionService::TrackEvent(const AttributionEvent& event) {
    nlohmann::json fields = {{"token", event.token}, {"revenue", Optional(event.revenue)}};
    if (event.revenue) fields["currency"] = event.currency;
    // The service refuses events without a token; record that rather than hide it.
    if (event.token.empty()) fields["dropped"] = "no event token";
    Record("trackEvent", std::move(fields));
}

void AttributionService::TrackAdRevenue(const AdRevenueRecord& record) {
    Record("trackAdRevenue", {{"source", record.source},
                              {"revenue", Optional(record.revenue)},
                              {"currency", record.currency},
                              {"network", record.network},
                              {"unit", record.unit},
                              {"placement", record.placement}});
}

void AttributionService::CheckForNewAttStatus() {
    Record("checkForNewAttStatus", nlohmann::json::object());
}

void AttributionService::DeliverAttribution(const AttributionRecord& record) {
    // Copied first: the callback may start the service again and replace it.
    AttributionCallback callback = State().attributionChanged;
    // Recorded before the callback runs, so calls made inside the callback appear after this line.
    Record("attributionChanged",
           {{"attribution", ToJson(record)}, {"delivered", static_cast<bool>(callback)}});
    if (callback) callback(record);
}

bool AttributionService::DeliverAttributionFrom(const std::filesystem::path& file) {
    std::string text;
    FileStatus read = ReadWholeFile(file, text);
    // Having no feed is the normal case and is not logged; other read failures are.
    if (read.code == FileStatus::Code::NotFound) return false;
    if (!read) {
        Log::Warning("Attribution feed not read: {}", read.message);
        return false;
    }
    nlohmann::json json;
    std::string error;
    if (!ParseJson(text, json, error) || !json.is_object()) {
        Log::Warning("Attribution feed {} is not a JSON object; nothing delivered.", file.string());
        return false;
    }
    // True means a record was handed over, even if no callback was set or the object had none of
    // the known members.
    DeliverAttribution(AttributionRecordFromJson(json));
    return true;
}

bool AttributionService::IsStarted() {
    return State().started;
}

void AttributionService::Reset() {
    AttributionState& state = State();
    state.started = false;
    // Later deliveries are only recorded until the next Start. The record file is left as it is.
    state.attributionChanged = nullptr;
}

}  // namespace engine
