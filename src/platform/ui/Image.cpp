/*
 * Draws a picture or a plain coloured rectangle as textured quads. Populate turns the sprite's
 * pixel rectangle into texture coordinates, then either cuts the picture into nine parts or fits,
 * crops and emits a single quad. Sprite pixels become canvas units through the canvas's
 * referencePixelsPerUnit divided by the sprite's pixelsPerUnit, both there and in nativeSize.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Canvas.h"

namespace engine {

void Image::Reflect(Reflector<Image>& r) {
    r.Field("sprite", &Image::sprite_)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod);
    r.Field("fillAmount", &Image::fillAmount).Field("preserveAspect", &Image::preserveAspect);
}

Vec2 Image::nativeSize() const {
    if (!sprite_) return {100, 100};
    Canvas* c = canvas();
    float reference = c ? c->referencePixelsPerUnit : 100;
    // A sprite 200 pixels wide at 50 pixels per unit, with a reference of 100, gives k = 2 and a
    // width of 400.
    float k = reference / sprite_->pixelsPerUnit();
    return {sprite_->rect().width * k, sprite_->rect().height * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Vec2 size = nativeSize();
    // With stretched anchors the size beyond them is what changes.
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
}

void Image::Populate(UiDrawContext& ctx, const Rect& rect) const {
    const Texture* tex = sprite_ ? sprite_->texture().get() : Texture::White().get();
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite_) {
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        const Rect& r = sprite_->rect();
        uvMin = {r.x / tw, r.y / th};
        uvMax = {(r.x + r.width) / tw, (r.y + r.height) / th};
    }
    Vec2 min = rect.min(), max = rect.max();
    // This branch returns early, so preserveAspect has no effect on a sliced picture; without a
    // border it falls through to the single quad below.
    if (type == ImageType::Sliced && sprite_ && sprite_->hasBorder()) {
        Canvas* c = canvas();
        float k = (c ? c->referencePixelsPerUnit : 100) / sprite_->pixelsPerUnit();
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        Vec2 bMin = sprite_->borderMin() * k, bMax = sprite_->borderMax() * k;
        // Borders shrink together when the rectangle is smaller than both of them.
        float sx = std::min(1.f, rect.width / std::max(bMin.x + bMax.x, 1e-6f));
        // Borders of 30 and 30 units in a height of 30 give sy = 0.5, so each takes 15 and the
        // middle row has no height. The 1e-6 floor avoids dividing by zero on an axis without a
        // border.
        float sy = std::min(1.f, rect.height / std::max(bMin.y + bMax.y, 1e-6f));
        float xs[4] = {min.x, min.x + bMin.x * sx, max.x - bMax.x * sx, max.x};
        float ys[4] = {min.y, min.y + bMin.y * sy, max.y - bMax.y * sy, max.y};
        // The texture is cut at the full border in pixels even when the drawn borders shrink.
        float us[4] = {uvMin.x, uvMin.x + sprite_->borderMin().x / tw,
                       uvMax.x - sprite_->borderMax().x / tw, uvMax.x};
        float vs[4] = {uvMin.y, uvMin.y + sprite_->borderMin().y / th,
                       uvMax.y - sprite_->borderMax().y / th, uvMax.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                ctx.Quad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                         {us[x + 1], vs[y + 1]}, color, tex);
        return;
    }
    if (preserveAspect && sprite_ && sprite_->rect().height > 0 && rect.height > 0) {
        // A 200 x 100 sprite in a 100 x 100 rectangle has want 2 and have 1, so the width decides
        // and the quad becomes 100 x 50, centred.
        float want = sprite_->rect().width / sprite_->rect().height;
        float have = rect.width / rect.height;
        Vec2 c = rect.center();
        Vec2 half = want > have ? Vec2{rect.width, rect.width / want} * 0.5f
                                : Vec2{rect.height * want, rect.height} * 0.5f;
        min = c - half;
        max = c + half;
    }
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.f, 1.f);
        if (fillMethod == FillMethod::Horizontal) {
            // Corner and texture coordinate are cut by the same fraction, so the picture is
            // cropped, not squeezed. The cut starts from the corners preserveAspect left.
            max.x = min.x + (max.x - min.x) * f;
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * f;
        } else {
            max.y = min.y + (max.y - min.y) * f;
            uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * f;
        }
    }
    ctx.Quad(min, max, uvMin, uvMax, color, tex);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Image, engine::Graphic)
