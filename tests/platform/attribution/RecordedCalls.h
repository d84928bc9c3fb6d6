#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/attribution/AttributionService.h"

namespace testing_support {

/// The calls the attribution stand-in has recorded so far, one JSON object each.
inline std::vector<nlohmann::json> RecordedAttributionCalls() {
    std::vector<nlohmann::json> calls;
    std::ifstream in(engine::AttributionService::RecordFile());
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
}

/// Only the "call" member of each recorded call, in order.
inline std::vector<std::string> RecordedAttributionCallNames() {
    std::vector<std::string> names;
    for (const auto& call : RecordedAttributionCalls()) names.push_back(call["call"]);
    return names;
}

}  // namespace testing_support
