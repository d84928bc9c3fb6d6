#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/attribution/AttributionTypes.h"

namespace engine {

nlohmann::json ToJson(const AttributionRecord& record);
/// Reads the members that are present and of the right kind; the rest stay empty.
AttributionRecord AttributionRecordFromJson(const nlohmann::json& json);

}  // namespace engine
