#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "humans/CharacterPosing.h"

namespace app {

/// Reads one pose edit as the command line writes it, PATH:KIND=VALUES: "Head:rotation=0,0,15",
/// "Head:position=0,1,0", "Head:scale=1.2" (one number scales evenly), "Face:blend=2,100" (blend
/// shape by index or name, then weight). Nothing, with the reason in `error`, on malformed text.
std::optional<PoseEdit> ParsePoseEdit(std::string_view text, std::string& error);

}  // namespace app
