#pragma once

#include <vector>

#include "math/ColorRGBA.h"
#include "math/Vec3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

/// A strip through a list of points, turned to face the camera, its width and colour running
/// from the start values to the end values. Points are world positions unless useWorldSpace is
/// off (then they are local to the object). Without a material it is drawn in flat colour.
class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(RendererKind::Line) {}

    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    math::ColorRGBA startColor = math::ColorRGBA::White();
    math::ColorRGBA endColor = math::ColorRGBA::White();
    bool useWorldSpace = true;
    bool loop = false;

    /// Grows with copies of the last point (or the origin), or drops points from the end.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);
    void SetColor(math::ColorRGBA c) { startColor = endColor = c; }

    const Mesh* DrawMesh() const override { return positions.size() >= 2 ? &strip_ : nullptr; }
    bool DrawsInWorldSpace() const override { return true; }
    const Material* FallbackMaterial() const override { return Material::DefaultUnlit().get(); }
    void PrepareView(const ViewInfo& view) override;

    static void Reflect(Reflector<LineRenderer>& r);

private:
    Mesh strip_{"Line"};
    // Reused from frame to frame: the points in world space and last frame's strip.
    std::vector<Vec3> points_;
    MeshBuffers buffers_;
};

}  // namespace engine
