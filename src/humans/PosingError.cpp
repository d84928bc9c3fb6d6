/*
 * Resolves an author's blend shape text to an index the mesh really has, or -1.
 */
#include "humans/PosingError.h"

#include <charconv>

#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

int FindBlendShape(const engine::SkinnedMeshRenderer& mesh, std::string_view shape) {
    const int count = mesh.blendShapeCount();
    int index = -1;
    auto [end, ec] = std::from_chars(shape.data(), shape.data() + shape.size(), index);
    // The number must fill the whole text: "2" is an index, "2_open" is a name.
    if (ec != std::errc() || end != shape.data() + shape.size()) {
        index = -1;
        for (int i = 0; i < count; ++i)
            if (mesh.sharedMesh()->GetBlendShapeName(i) == shape) index = i;
    }
    return index >= 0 && index < count ? index : -1;
}
