#pragma once

#include <optional>
#include <string>
#include <vector>

#include "humans/HumanReaction.h"
#include "math/Vec3.h"

class HumanBase;

/// One change an author makes to a pose, to the object at a slash path below the character's
/// root ("" or "." is the root itself).
struct PoseEdit {
    enum class Kind { Position, Rotation, Scale, BlendShape };
    std::string path;
    Kind kind = Kind::Rotation;
    math::Vec3 vector;  // the local position, Euler angles (degrees) or scale
    std::string shape;  // the blend shape's index or name
    float weight = 0;
};

/// What to record into one reaction pose of a character.
struct PoseChange {
    HumanReactionType reaction = HumanReactionType::Idle;
    /// Start from this pose instead of the reaction's own: it is applied and every transform and
    /// mesh it records is recorded by the reaction too.
    std::optional<HumanReactionType> from;
    std::vector<PoseEdit> edits;
    /// Resolves the transform targets of the poses involved from their paths first.
    bool fetchTargets = false;
};

/// Poses `human` (the pose to start from, then the edits) and records the pose into the reaction;
/// a character without that pose gets it, with any poses before it, at the index that shows it.
/// False with the reason in `error`, which starts with `where` (what the character came from).
bool PoseAndRecord(HumanBase& human, const PoseChange& change, const std::string& where,
                   std::string& error);
