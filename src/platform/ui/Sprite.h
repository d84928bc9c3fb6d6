#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "math/Vec2.h"
#include "platform/render/Texture.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/JsonFwd.h"
#include "platform/ui/RectTransform.h"

namespace engine {

/// A picture for the user interface: a rectangle of a texture in pixels, with an optional border
/// that stays unstretched when the picture is drawn sliced (left, bottom, right, top).
///
/// Files: a PNG; or JSON naming a texture and a rectangle, {"texture": "ui/atlas.png",
/// "rect": [x, y, w, h], "border": [l, b, r, t]}; or JSON describing a shape drawn by code,
/// {"shape": "roundedRect" | "circle" | "ring" | "glow" | "burst" | "star", "size": [w, h],
/// "radius": r, "thickness": t, "points": n, "fill": colour, "outline": colour,
/// "outlineWidth": px}, white unless coloured (images tint it).
class Sprite : public Asset {
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// In pixels of the texture, from its bottom left.
    const Rect& rect() const { return rect_; }
    /// Unstretched edges in pixels: x left, y bottom, z right, w top.
    const math::Vec2& borderMin() const { return borderMin_; }
    const math::Vec2& borderMax() const { return borderMax_; }
    void SetBorder(math::Vec2 leftBottom, math::Vec2 rightTop);
    bool hasBorder() const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    bool isStandIn() const { return standIn_; }

    static std::shared_ptr<Sprite> LoadFromFile(const std::filesystem::path& file,
                                                const std::string& assetPath);
    static std::shared_ptr<Sprite> FromJson(const Json& json, const std::string& assetPath);
    /// A magenta square: what shows where a picture is missing.
    static std::shared_ptr<Sprite> StandIn(const std::string& missingPath);

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    math::Vec2 borderMin_{}, borderMax_{};
    float pixelsPerUnit_;
    bool standIn_ = false;
};

}  // namespace engine
