#pragma once

#include <optional>
#include <string>

#include "humans/CharacterPosing.h"

namespace engine {
class GameObject;
}

namespace app {

/// What to do to one pose of a character template.
struct PoseEditRequest : PoseChange {
    std::string templatePath;  // asset path of the object template holding the character
    /// Object path of the character inside the template; needed only when it holds several.
    std::optional<std::string> character;
};

struct PoseEditOutcome {
    bool ok = false;
    std::string error;  // names the file and what was wrong; the file is then untouched
    /// The posed character, in a copy of the template left in the active scene (for a picture).
    engine::GameObject* character = nullptr;
};

/// Copies the template into the active scene, poses its character (the pose to start from, then
/// the edits), records the pose into the reaction and writes the character's `HumanReactions`
/// back into the template file. Only that member of the file changes; the file is replaced
/// atomically, and not at all on any error. Recorded numbers are kept to four decimals.
PoseEditOutcome EditPose(const PoseEditRequest& request);

}  // namespace app
