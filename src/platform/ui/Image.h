#pragma once

#include <memory>

#include "platform/serialize/EnumNames.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

/// Simple stretches the picture over the rectangle; Sliced keeps the picture's border unstretched;
/// Filled shows only the fillAmount part, from left to right or bottom to top.
enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical };

/// A picture (or, without one, a plain colour) filling its rectangle, tinted by its colour.
class Image : public Graphic {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    /// The picture's own size in canvas units (100 x 100 without a picture).
    Vec2 nativeSize() const;
    /// Sizes the rectangle to the picture's own size.
    void SetNativeSize();

    void Populate(UiDrawContext& ctx, const Rect& rect) const override;
    static void Reflect(Reflector<Image>& r);

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, {engine::ImageType::Simple, "Simple"},
                  {engine::ImageType::Sliced, "Sliced"}, {engine::ImageType::Filled, "Filled"});
ENGINE_ENUM_NAMES(engine::FillMethod, {engine::FillMethod::Horizontal, "Horizontal"},
                  {engine::FillMethod::Vertical, "Vertical"});
