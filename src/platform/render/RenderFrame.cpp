/*
 * Turns each quad into four vertices and six indices, with batches as consecutive index ranges in
 * call order.
 */
#include "platform/render/RenderFrame.h"

namespace engine {

void OverlayList::AddQuad(const OverlayVertex (&corners)[4], const Texture* texture,
                          OverlayShading shading, math::ColorRGBA outlineColor,
                          float outlineWidth) {
    // Only the last batch can grow, because its indices end the list; joining an earlier one would
    // also change what covers what.
    bool same = !batches.empty() && batches.back().texture == texture &&
                batches.back().shading == shading && batches.back().outlineColor == outlineColor &&
                batches.back().outlineWidth == outlineWidth;
    if (!same) {
        OverlayBatch b;
        b.texture = texture;
        b.shading = shading;
        b.outlineColor = outlineColor;
        b.outlineWidth = outlineWidth;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(b);
    }
    // Read before the corners go in: with 8 vertices present, the triangles are 8, 9, 10 and 8,
    // 10, 11.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

}  // namespace engine
