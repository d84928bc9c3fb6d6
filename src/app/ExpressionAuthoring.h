#pragma once

#include <optional>
#include <string>

#include "humans/FacePosing.h"

namespace engine {
class GameObject;
}

namespace app {

/// What to do to one expression of a face template.
struct ExpressionEditRequest : ExpressionChange {
    std::string templatePath;  // asset path of the object template holding the face
    /// Object path of the face inside the template; needed only when it holds several.
    std::optional<std::string> face;
};

struct ExpressionEditOutcome {
    bool ok = false;
    std::string error;  // names the file and what was wrong; the file is then untouched
    /// The face in its new look, in a copy of the template left in the active scene.
    engine::GameObject* face = nullptr;
};

/// Copies the template into the active scene, puts its face in the expression to start from,
/// applies the edits, records the expression and writes the face's `expressions` back into the
/// template file. Only that member of the file changes; the file is replaced atomically, and not
/// at all on any error. Recorded numbers are kept to four decimals.
ExpressionEditOutcome EditExpression(const ExpressionEditRequest& request);

}  // namespace app
