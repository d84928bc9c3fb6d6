/*
 * Draws simple shapes into a new texture, pixel by pixel. DrawSpriteShape picks a distance
 * function by the shape's kind, measures each pixel centre from the middle of the texture and
 * turns the distance into soft coverage for fill and outline. A glow takes its alpha from a radial
 * falloff instead. An unknown kind gives null before a texture is made.
 */
#include "platform/ui/SpriteShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Signed distance in pixels from a point to the shape's edge, negative inside.
using Distance = std::function<float(float x, float y)>;

float RoundedRect(float x, float y, float hw, float hh, float r) {
    r = std::min({r, hw, hh});
    // With hw = hh = 31 and r = 8, the point (31, 0) has qx 8 and qy -23, giving 8 + 0 - 8 = 0, on
    // the edge; the centre gives -31.
    float qx = std::abs(x) - hw + r, qy = std::abs(y) - hh + r;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

float Star(float x, float y, float outer, float inner, int points) {
    float a = std::atan2(y, x);
    float sector = 2 * kPi / static_cast<float>(points);
    // Adding a full turn keeps the fmod argument positive, as atan2 can return down to -pi. With
    // five points a sector is 72 degrees, and the quarter sector puts a tip at 90 degrees: 108 mod
    // 72 is 36, so local is 0.5.
    float local =
        std::fmod(a + 2 * kPi + sector * 0.25f, sector) / sector;  // 0..1 across one point
    float t = std::abs(local - 0.5f) * 2;                          // 0 at the tip, 1 between
    float edge = outer + (inner - outer) * t;
    return std::hypot(x, y) - edge;
}

}  // namespace

std::shared_ptr<Texture> DrawSpriteShape(const SpriteShape& s) {
    int w = std::clamp(s.width, 1, 2048), h = std::clamp(s.height, 1, 2048);
    float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    float r = std::min(hw, hh);
    Distance shape;
    bool glow = false;
    if (s.kind == "roundedRect") {
        // The inset of one pixel leaves room for the soft edge. The function captures locals by
        // reference, so it must not outlive this call.
        shape = [&](float x, float y) { return RoundedRect(x, y, hw - 1, hh - 1, s.radius); };
    } else if (s.kind == "circle") {
        shape = [&](float x, float y) { return std::hypot(x, y) - (r - 1); };
    } else if (s.kind == "ring") {
        shape = [&](float x, float y) {
            // With r 64 and thickness 8 the middle of the band is at 59, so it covers radii 55 to
            // 63.
            return std::abs(std::hypot(x, y) - (r - 1 - s.thickness * 0.5f)) - s.thickness * 0.5f;
        };
    } else if (s.kind == "glow") {
        glow = true;
        shape = [&](float x, float y) { return std::hypot(x, y) - r; };
    } else if (s.kind == "burst") {
        shape = [&](float x, float y) {
            float a = std::atan2(y, x);
            float ray = std::cos(a * static_cast<float>(std::max(s.points, 2)));  // 1 on a ray
            // Rays rise just where the cosine passes 2/3; elsewhere the reach stays at 0.55 of the
            // radius. A cosine of 5/6 gives 0.775.
            float reach = (r - 1) * (0.55f + 0.45f * std::clamp(ray * 3 - 2, 0.f, 1.f));
            return std::hypot(x, y) - reach;
        };
    } else if (s.kind == "star") {
        shape = [&](float x, float y) {
            return Star(x, y, r - 1, (r - 1) * 0.45f, std::max(s.points, 3));
        };
    } else {
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            float x = static_cast<float>(px) + 0.5f - hw, y = static_cast<float>(py) + 0.5f - hh;
            math::ColorRGBA c;
            if (glow) {
                float t = std::clamp(1 - std::hypot(x, y) / r, 0.f, 1.f);
                c = s.fill;
                // Smooth falloff: halfway out t is 0.5 and the factor is 0.5, and it flattens
                // towards both ends.
                c.a *= t * t * (3 - 2 * t);
            } else {
                float d = shape(x, y);
                float inside = std::clamp(0.5f - d, 0.f, 1.f);
                // The fill's edge lies outlineWidth further in. With width 4, d = -2 is all
                // outline, d = -4 is half and half, and d = -6 is all fill.
                float fillCover = std::clamp(0.5f - (d + s.outlineWidth), 0.f, 1.f);
                c = s.outlineWidth > 0 ? math::ColorRGBA::Lerp(s.outline, s.fill, fillCover)
                                       : s.fill;
                c.a = (s.outlineWidth > 0 ? (s.outline.a + (s.fill.a - s.outline.a) * fillCover)
                                          : s.fill.a) *
                      inside;
            }
            tex->SetPixel(px, py, c);
        }
    }
    tex->Apply();
    return tex;
}

}  // namespace engine
