#pragma once

#include <cstdint>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace engine {

class Mesh;
class Texture;
class Renderer;

/// One submesh drawn with one material: what a backend is asked to draw.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // never null: the material's picture or plain white
    const Renderer* renderer = nullptr;
    math::Mat4 model;
    math::ColorRGBA baseColor;
    math::ColorRGBA emissionColor;
    float smoothness = 0.5f;
    int submesh = 0;
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
};

/// The sun and the sky light of a view.
struct Lighting {
    math::Vec3 direction{0.3f, -0.8f, 0.5f};  // the way the light travels, unit length
    math::ColorRGBA color{1.f, 0.97f, 0.92f, 1};
    float intensity = 1;
    math::ColorRGBA skyColor{0.78f, 0.86f, 1.f, 1};
    math::ColorRGBA groundColor{0.55f, 0.5f, 0.6f, 1};
    float ambientIntensity = 1;
};

/// One camera's view of the scene.
struct ViewInfo {
    const Camera* camera = nullptr;
    math::Mat4 view;        // camera space from world space
    math::Mat4 projection;  // GL clip space from camera space
    math::Mat4 viewProjection;
    math::Vec3 position;
    math::Vec3 forward;
    CameraClear clear = CameraClear::Gradient;
    math::ColorRGBA background;
    math::ColorRGBA backgroundTop;
    Lighting lighting;
};

/// A screen-space vertex of the overlay (user interface): pixels from the bottom left.
struct OverlayVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

enum class OverlayShading : uint8_t { Sprite, Text };

/// A run of overlay triangles sharing one picture and one way of shading.
struct OverlayBatch {
    const Texture* texture = nullptr;
    OverlayShading shading = OverlayShading::Sprite;
    math::ColorRGBA outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // text: outline thickness in glyph-distance units, 0..0.5
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Everything drawn over the 3D scene, in order.
struct OverlayList {
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<OverlayBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    /// Adds a quad (corners counter-clockwise from the bottom left) to the current batch, starting
    /// a new batch when the picture or shading differs.
    void AddQuad(const OverlayVertex (&corners)[4], const Texture* texture,
                 OverlayShading shading = OverlayShading::Sprite,
                 math::ColorRGBA outlineColor = {0, 0, 0, 0}, float outlineWidth = 0);
};

/// Anything that draws over the scene each frame (the user interface registers one).
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void BuildOverlay(OverlayList& out, int width, int height) = 0;
};

}  // namespace engine
