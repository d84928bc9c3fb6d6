#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "humans/HumanReaction.h"
#include "math/Vec3.h"
#include "platform/core/GameObject.h"

/// One change an author makes to a pose, by slash path of an object below the character's root
/// ("" or "." is the root): "Head:rotation=0,0,15", "Head:position=0,1,0", "Head:scale=1.2"
/// (one number scales evenly), "Face:blend=2,100" (blend shape by index or name, then weight).
struct PoseEdit {
    enum class Kind { Position, Rotation, Scale, BlendShape };
    std::string path;
    Kind kind = Kind::Rotation;
    math::Vec3 vector;
    std::string shape;  // the blend shape's index or name
    float weight = 0;

    /// The edit written as above, or nothing with the reason in `error`.
    static std::optional<PoseEdit> Parse(std::string_view text, std::string& error);
};

/// What to do to one pose of a character template.
struct PoseEditRequest {
    std::string templatePath;  // asset path of the object template holding the character
    HumanReactionType reaction = HumanReactionType::Idle;
    /// Start from this pose instead of the reaction's own: it is applied and every transform and
    /// mesh it records is recorded by the reaction too.
    std::optional<HumanReactionType> from;
    std::vector<PoseEdit> edits;
    /// Resolves the transform targets of the poses involved from their paths first.
    bool fetchTargets = false;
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
