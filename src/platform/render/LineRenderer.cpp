/*
 * Turns a list of points into a ribbon mesh for one camera. PrepareView copies the points, brings
 * them into world space, lays two vertices per point across the line of sight and swaps the result
 * into the mesh that DrawMesh hands out. The setters touch only the point list, so a change shows
 * after the next PrepareView.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderFrame.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
    r.Field("positions", &LineRenderer::positions).Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier);
    r.Field("startColor", &LineRenderer::startColor).Field("endColor", &LineRenderer::endColor);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace).Field("loop", &LineRenderer::loop);
}

// A negative count is taken as 0 and empties the list.
void LineRenderer::SetPositionCount(int count) {
    count = std::max(count, 0);
    Vec3 fill = positions.empty() ? Vec3{} : positions.back();
    positions.resize(static_cast<size_t>(count), fill);
}

// An index outside the list is ignored and does not grow it, so SetPositionCount has to come
// first.
void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && static_cast<size_t>(index) < positions.size())
        positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::PrepareView(const ViewInfo& view) {
    size_t n = positions.size();
    if (n < 2) return;
    std::vector<Vec3>& points = points_;
    points.assign(positions.begin(), positions.end());
    if (!useWorldSpace) {
        const math::Mat4& m = transform()->localToWorldMatrix();
        for (Vec3& p : points) p = m.MultiplyPoint3x4(p);
    }
    // The closing copy gives the ring end vertices of its own with t = 1. Three points make four
    // stations, at t = 0, 1/3, 2/3 and 1.
    if (loop) points.push_back(points.front());
    size_t count = points.size();
    MeshBuffers& strip = buffers_;
    strip.Clear();
    std::vector<Vec3>& verts = strip.vertices;
    std::vector<uint32_t>& indices = strip.indices;
    for (size_t i = 0; i < count; ++i) {
        // t follows the point's index, not the distance along the line. At least two points are
        // left here, so the divisor is never 0.
        float t = static_cast<float>(i) / static_cast<float>(count - 1);
        Vec3 prev = points[i > 0 ? i - 1 : i], next = points[i + 1 < count ? i + 1 : i];
        // The first and last stations of a loop are the same place, so both take the neighbours
        // across the seam and get the same side vector. For A B C A that is prev = C and next = B.
        if (loop && (i == 0 || i + 1 == count)) {
            prev = points[count - 2];
            next = points[1];
        }
        Vec3 along = (next - prev).Normalized();
        Vec3 toCamera = (view.position - points[i]).Normalized();
        Vec3 side = Vec3::Cross(along, toCamera).Normalized();
        float half = (startWidth + (endWidth - startWidth) * t) * widthMultiplier * 0.5f;
        ColorRGBA c = ColorRGBA::Lerp(startColor, endColor, t);
        for (int s = 0; s < 2; ++s) {
            verts.push_back(points[i] + side * (s == 0 ? half : -half));
            strip.normals.push_back(toCamera);
            strip.uv.push_back({t, static_cast<float>(s)});
            strip.colors.push_back(c);
        }
        if (i + 1 < count) {
            // Point i owns vertices 2i and 2i + 1. Segment i = 1 has a = 2 and gives triangles (2,
            // 3, 4) and (3, 5, 4).
            auto a = static_cast<uint32_t>(i * 2);
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    // Wind every triangle to face the camera now that all corners exist.
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        // A negative dot means the triangle's normal points away from the camera; swapping two
        // corners turns it round.
        Vec3 a = verts[indices[k]], b = verts[indices[k + 1]], c = verts[indices[k + 2]];
        if (Vec3::Dot(Vec3::Cross(b - a, c - a), view.position - a) < 0)
            std::swap(indices[k + 1], indices[k + 2]);
    }
    strip_.SwapGeometry(strip);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::LineRenderer, engine::Renderer)
