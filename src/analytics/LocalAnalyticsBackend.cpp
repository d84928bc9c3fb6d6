/*
 * Turns each event or set of user properties into one JSON object and appends it as a line to the
 * record file. Both send methods build their object and hand it to Append, which serialises it and
 * adds the newline. A failed write is logged there and goes no further, so the sender is not told.
 */
#include "analytics/LocalAnalyticsBackend.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace Brisquel::HyperCasual {

namespace {

const char* EventTypeName(AnalyticsEventType type) {
    switch (type) {
        case AnalyticsEventType::AppOpen:
            return "AppOpen";
        case AnalyticsEventType::LevelStart:
            return "LevelStart";
        case AnalyticsEventType::LevelEnd:
            return "LevelEnd";
        case AnalyticsEventType::Custom:
            return "Custom";
    }
    return "?";
}

// Predefined parameters get the names the analytics backend uses for them.
std::string ParamName(const AnalyticsParam& param) {
    switch (param.Type()) {
        case AnalyticsParamType::LevelName:
            return "level_name";
        case AnalyticsParamType::Index:
            return "index";
        case AnalyticsParamType::Custom:
            return param.CustomName().value_or("");
    }
    return "?";
}

// The value keeps its own JSON kind, so numbers are not quoted; a string parameter without a value
// is written as "".
nlohmann::json ParamValue(const AnalyticsParam& param) {
    switch (param.ValueType()) {
        case AnalyticsValueType::Int:
            return param.IntValue();
        case AnalyticsValueType::Float:
            return param.FloatValue();
        case AnalyticsValueType::String:
            return param.StringValue().value_or("");
    }
    return nullptr;
}

void Append(nlohmann::json line) {
    // Indent -1 keeps the object on a single line, as one record per line requires. The replace
    // handler substitutes invalid UTF-8, where the default one would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    engine::FileStatus status = engine::AppendToFile(LocalAnalyticsBackend::RecordFile(), text);
    if (!status) engine::Log::Error("Analytics record not written: {}", status.message);
}

}  // namespace

std::filesystem::path LocalAnalyticsBackend::RecordFile() {
    return engine::DataFolder::File(kFileName);
}

void LocalAnalyticsBackend::SendEvent(const AnalyticsEvent& event) {
    // An ordered list keeps the parameters in the order they were given.
    nlohmann::json parameters = nlohmann::json::array();
    for (const AnalyticsParam& param : event.Parameters()) {
        parameters.push_back({{"name", ParamName(param)}, {"value", ParamValue(param)}});
    }
    // nlohmann::json sorts members by key, so the line reads kind, name, parameters, type whatever
    // the order here. An event without a custom name still has "name", as null.
    Append({{"kind", "event"},
            {"type", EventTypeName(event.Type())},
            {"name", event.CustomName() ? nlohmann::json(*event.CustomName()) : nlohmann::json()},
            {"parameters", std::move(parameters)}});
}

void LocalAnalyticsBackend::SendUserProperty(const AnalyticsUserProperty& property) {
    nlohmann::json pairs = nlohmann::json::array();
    // Each pair becomes a two-element array, not an object member, which keeps the order of Pairs.
    for (const auto& [key, value] : property.Pairs) pairs.push_back({key, value});
    Append({{"kind", "userProperty"}, {"pairs", std::move(pairs)}});
}

}  // namespace Brisquel::HyperCasual
