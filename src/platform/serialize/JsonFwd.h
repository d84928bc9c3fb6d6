#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The JSON value of templates, settings and records. Headers name it through this declaration;
/// .cpp files that read or build values include <nlohmann/json.hpp>.
using Json = nlohmann::json;

}  // namespace engine
