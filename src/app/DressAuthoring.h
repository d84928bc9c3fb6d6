#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace app {

/// A new dress for the big character's model in a template: the selection to edit in.
struct DressEditRequest {
    std::string templatePath;  // asset path of the object template holding the dresser
    int32_t body = 0;          // BodyType: 0 V1, 1 V2
    int32_t shirt = 0;         // ShirtType: 0 V1, 1 V2, 2 No
    int32_t shorts = 0;        // ShortsType: 0 V1, 1 V2
};

struct DressEditOutcome {
    bool ok = false;
    std::string error;  // names the file and what was wrong; the file is then untouched
    /// The dressed model, in a copy of the template left in the active scene (for a picture).
    engine::GameObject* model = nullptr;
};

/// What editing the selection of the template's BigGuy_CharCustomize does: sets the selection,
/// dresses a copy of the model with it and writes back what changed: the dresser's selection,
/// the body's blend-shape weights and materials, the shirt's active flag and material. Nothing
/// else in the file changes; it is replaced atomically, and not at all on any error.
DressEditOutcome EditDress(const DressEditRequest& request);

/// Parses "BODY,SHIRT,SHORTS" by value names ("V2,No,V1"). False, with the reason, otherwise.
bool ParseDress(const std::string& text, DressEditRequest& request, std::string& error);

}  // namespace app
