#pragma once

#include <optional>
#include <string>
#include <vector>

#include "humans/CharacterPosing.h"
#include "humans/FaceExpression.h"

class Face;

/// What to record into one expression of a face. Edits name a part by its path below the face
/// or by its object name ("LeftBrow"), and may change only what an expression records of it:
/// a brow's position and rotation, an eye's position and scale, an eyeball's or a lid's
/// rotation, the mouth's blend shapes.
struct ExpressionChange {
    FaceExpressionType expression = FaceExpressionType::Normal;
    /// Start from this expression instead of the expression's own.
    std::optional<FaceExpressionType> from;
    std::vector<PoseEdit> edits;
    /// Finds the parts by their object names first.
    bool fetchParts = false;
};

/// Puts `face` in the expression to start from, applies the edits and records its look into
/// the expression; a face without that expression gets it at the index that shows it, with
/// every mouth weight. A blend-shape edit past an expression's weights lengthens them to it.
/// False with the reason in `error`, which starts with `where` (what the face came from).
bool ExpressAndRecord(Face& face, const ExpressionChange& change, const std::string& where,
                      std::string& error);
