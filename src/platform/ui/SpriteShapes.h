#pragma once

#include <memory>
#include <string>

#include "math/ColorRGBA.h"
#include "platform/render/Texture.h"

namespace engine {

/// A shape drawn by code into a texture, with soft (anti-aliased) edges.
struct SpriteShape {
    std::string kind = "roundedRect";  // roundedRect, circle, ring, glow, burst, star
    int width = 128, height = 128;
    float radius = 24;     // corner radius of roundedRect
    float thickness = 12;  // ring width
    int points = 12;       // rays of a burst, points of a star
    math::ColorRGBA fill = math::ColorRGBA::White();
    math::ColorRGBA outline = math::ColorRGBA::Clear();
    float outlineWidth = 0;
};

/// Null when `kind` is unknown.
std::shared_ptr<Texture> DrawSpriteShape(const SpriteShape& shape);

}  // namespace engine
