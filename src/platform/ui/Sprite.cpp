/*
 * Builds sprites from image files, from JSON and from shapes drawn by code. LoadFromFile sends
 * JSON text to FromJson and gives other files to the texture loader, using the whole texture as
 * the rectangle. FromJson takes its base sprite from a shape or a texture, then applies the
 * optional border and pixelsPerUnit to it. Failures come back as null, and StandIn makes a
 * separate sprite that carries the missing path.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/ReferenceCodecs.h"
#include "platform/ui/SpriteShapes.h"

namespace engine {

// A pixelsPerUnit of zero or less becomes 100, since Image divides by it.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

void Sprite::SetBorder(math::Vec2 leftBottom, math::Vec2 rightTop) {
    borderMin_ = {std::clamp(leftBottom.x, 0.f, rect_.width),
                  std::clamp(leftBottom.y, 0.f, rect_.height)};
    // Right and top get what left and bottom leave over: in a rectangle 64 wide, 40 and 40 become
    // 40 and 24, so the cuts do not cross.
    borderMax_ = {std::clamp(rightTop.x, 0.f, rect_.width - borderMin_.x),
                  std::clamp(rightTop.y, 0.f, rect_.height - borderMin_.y)};
}

bool Sprite::hasBorder() const {
    return borderMin_.x > 0 || borderMin_.y > 0 || borderMax_.x > 0 || borderMax_.y > 0;
}

namespace {

// Needs "shape" to be present as a string, which FromJson checks before the call. Absent keys keep
// the defaults of SpriteShape.
std::shared_ptr<Sprite> ShapeSprite(const Json& j, const std::string& assetPath, ReadContext& ctx) {
    SpriteShape s;
    s.kind = j["shape"].get<std::string>();
    if (auto it = j.find("size"); it != j.end()) {
        math::Vec2 size{128, 128};
        FieldCodec<math::Vec2>::Read(*it, size, ctx);
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
    }
    auto number = [&](const char* key, float& v) {
        if (auto it = j.find(key); it != j.end()) FieldCodec<float>::Read(*it, v, ctx);
    };
    auto color = [&](const char* key, math::ColorRGBA& c) {
        if (auto it = j.find(key); it != j.end()) FieldCodec<math::ColorRGBA>::Read(*it, c, ctx);
    };
    number("radius", s.radius);
    number("thickness", s.thickness);
    number("outlineWidth", s.outlineWidth);
    if (auto it = j.find("points"); it != j.end()) FieldCodec<int>::Read(*it, s.points, ctx);
    color("fill", s.fill);
    color("outline", s.outline);
    std::shared_ptr<Texture> tex = DrawSpriteShape(s);
    if (!tex) {
        Log::Warning("picture \"{}\" asks for the unknown shape \"{}\"", assetPath, s.kind);
        return nullptr;
    }
    // The rectangle comes from the texture and not from s, because DrawSpriteShape limits each
    // side to 1..2048 pixels.
    auto sprite = std::make_shared<Sprite>(
        tex, Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
    // Rounded rectangles stretch well when their corners stay put.
    if (s.kind == "roundedRect") {
        // The shape is drawn one pixel inside the texture, so its curve ends radius + 1 pixels in,
        // and the border holds one pixel more. In 64 x 64, radius 16 gives 18, while radius 40 is
        // held to 32.
        float b = std::min({s.radius + 2, static_cast<float>(tex->width()) * 0.5f,
                            static_cast<float>(tex->height()) * 0.5f});
        sprite->SetBorder({b, b}, {b, b});
    }
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromJson(const Json& j, const std::string& assetPath) {
    if (!j.is_object()) {
        Log::Warning("picture \"{}\" must be one JSON object", assetPath);
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = assetPath;
    std::shared_ptr<Sprite> sprite;
    // A string "shape" wins over "texture"; a "shape" of another type is passed over.
    if (auto it = j.find("shape"); it != j.end() && it->is_string()) {
        sprite = ShapeSprite(j, assetPath, ctx);
    } else if (auto t = j.find("texture"); t != j.end()) {
        std::shared_ptr<Texture> tex;
        ctx.field = "texture";
        FieldCodec<std::shared_ptr<Texture>>::Read(*t, tex, ctx);
        if (!tex) return nullptr;
        Rect rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        if (auto r = j.find("rect"); r != j.end()) {
            std::array<float, 4> v{rect.x, rect.y, rect.width, rect.height};
            ctx.field = "rect";
            FieldCodec<std::array<float, 4>>::Read(*r, v, ctx);
            rect = {v[0], v[1], v[2], v[3]};
        }
        sprite = std::make_shared<Sprite>(tex, rect);
    } else {
        Log::Warning("picture \"{}\" names neither a \"shape\" nor a \"texture\"", assetPath);
        return nullptr;
    }
    if (!sprite) return nullptr;
    // Applied once the sprite exists, because SetBorder limits the edges to its rectangle. It
    // replaces the border a rounded rectangle was given by ShapeSprite.
    if (auto b = j.find("border"); b != j.end()) {
        std::array<float, 4> v{};
        ctx.field = "border";
        FieldCodec<std::array<float, 4>>::Read(*b, v, ctx);
        sprite->SetBorder({v[0], v[1]}, {v[2], v[3]});
    }
    // This writes the field directly, past the constructor's check, so it has to test for a
    // positive number itself; otherwise the default of 100 stays.
    if (auto p = j.find("pixelsPerUnit"); p != j.end() && p->is_number() && p->get<float>() > 0)
        sprite->pixelsPerUnit_ = p->get<float>();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFromFile(const std::filesystem::path& file,
                                             const std::string& assetPath) {
    if (file.extension() == ".json") {
        std::optional<std::string> text = ReadTextFile(file);
        Json j;
        // Stands as the message when the file gives no text, since ParseJson is not called then.
        std::string error = "not readable";
        if (!text || !ParseJson(*text, j, error)) {
            Log::Warning("picture \"{}\" is {}", assetPath, error);
            return nullptr;
        }
        return FromJson(j, assetPath);
    }
    std::shared_ptr<Texture> tex = Texture::LoadFromFile(file, assetPath);
    if (!tex) return nullptr;
    return std::make_shared<Sprite>(
        tex, Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
}

std::shared_ptr<Sprite> Sprite::StandIn(const std::string& missingPath) {
    // With a canvas reference of 100, 4 pixels at 4 per unit come to 100 x 100 units, the size
    // Image::nativeSize gives without a picture.
    auto sprite = std::make_shared<Sprite>(Texture::StandIn(missingPath), Rect{0, 0, 4, 4}, 4);
    sprite->SetAssetPath(missingPath);
    sprite->standIn_ = true;
    return sprite;
}

}  // namespace engine
