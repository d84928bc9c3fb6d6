#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/TextLayout.h"

namespace engine {

Text::Text() {
    color = math::ColorRGBA::Bytes(44, 52, 72);
}

void Text::Reflect(Reflector<Text>& r) {
    r.Field("text", &Text::text).Field("font", &Text::font).Field("fontSize", &Text::fontSize);
    r.Field("lineSpacing", &Text::lineSpacing).Field("alignment", &Text::alignment);
    r.Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("outlineColor", &Text::outlineColor);
    r.Field("outlineWidth", &Text::outlineWidth);
}

Font* Text::ResolveFont() const {
    if (font_ && loadedName_ == font) return font_.get();
    loadedName_ = font;
    font_ = font.empty() ? nullptr : Font::Find(font);
    if (!font_) {
        font_ = Font::Default();
        if (!font.empty() && font_)
            Log::Warning("text \"{}\" asks for font \"{}\": using \"{}\" instead", name(), font,
                         font_->name());
    }
    return font_.get();
}

const TextLayoutResult& Text::LaidOut(Font& face, const Rect& rect) const {
    LayoutKey& k = laidOutFor_;
    bool same = laidOut_ && k.font == &face && k.fontSize == fontSize &&
                k.lineSpacing == lineSpacing && k.rect.x == rect.x && k.rect.y == rect.y &&
                k.rect.width == rect.width && k.rect.height == rect.height &&
                k.alignment == alignment && k.wrap == horizontalOverflow && k.text == text;
    if (same) return layout_;
    layout_ = LayOutText(face, DecodeUtf8(text), fontSize, lineSpacing, rect,
                         static_cast<int>(alignment), horizontalOverflow == HorizontalWrap::Wrap);
    k = {text, &face, fontSize, lineSpacing, rect, alignment, horizontalOverflow};
    laidOut_ = true;
    return layout_;
}

void Text::Populate(UiDrawContext& ctx, const Rect& rect) const {
    Font* f = ResolveFont();
    if (!f || text.empty() || fontSize <= 0) return;
    const TextLayoutResult& layout = LaidOut(*f, rect);
    // The atlas may have grown while the glyphs were placed: take it afterwards.
    const Texture* atlas = f->atlas().get();
    float aw = static_cast<float>(atlas->width()), ah = static_cast<float>(atlas->height());
    // Outline thickness in distance-field units: the field spans kSpread base pixels each way.
    float baseUnits = fontSize > 0 ? outlineWidth * Font::kBaseSize / fontSize : 0;
    float outline = std::clamp(baseUnits / (2.f * static_cast<float>(Font::kSpread)), 0.f, 0.45f);
    for (const PlacedGlyph& p : layout.glyphs) {
        const Glyph& g = *p.glyph;
        Vec2 uvMin{static_cast<float>(g.atlasX) / aw, static_cast<float>(g.atlasY) / ah};
        Vec2 uvMax{static_cast<float>(g.atlasX + g.atlasWidth) / aw,
                   static_cast<float>(g.atlasY + g.atlasHeight) / ah};
        ctx.Quad(p.min, p.max, uvMin, uvMax, color, atlas, OverlayShading::Text, outlineColor,
                 outline);
    }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Text, engine::Graphic)
