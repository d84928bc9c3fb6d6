/*
 * Draws a string as textured glyph quads. Populate resolves the font, asks LaidOut for glyph
 * positions, then emits a quad for each placed glyph. LayoutIn takes the same path without
 * drawing, so both share one cached layout. The caches are mutable because drawing is const.
 */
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
    r.Field("outlineWidth", &Text::outlineWidth).Field("minFontSize", &Text::minFontSize);
}

// Keeps the found font until the name changes. The requested name is remembered even when the
// default stands in, so a missing font is searched for and warned about once, not on every draw.
// With no font at all the search is repeated on the next call.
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

namespace {

// Some room for rounding: a text that fits exactly is not shrunk.
bool Fits(const TextLayoutResult& layout, const Rect& rect) {
    return layout.size.x <= rect.width + 0.5f && layout.size.y <= rect.height + 0.5f;
}

}  // namespace

const TextLayoutResult& Text::LaidOut(Font& face, const Rect& rect) const {
    // The rectangle's position is part of the key as well as its size, because glyph positions
    // include it. Any new field that affects layout must be added here and to LayoutKey, or stale
    // glyphs are drawn.
    LayoutKey& k = laidOutFor_;
    bool same = laidOut_ && k.font == &face && k.fontSize == fontSize &&
                k.minFontSize == minFontSize && k.lineSpacing == lineSpacing &&
                k.rect.x == rect.x && k.rect.y == rect.y && k.rect.width == rect.width &&
                k.rect.height == rect.height && k.alignment == alignment &&
                k.wrap == horizontalOverflow && k.text == text;
    if (same) return layout_;
    const std::u32string letters = DecodeUtf8(text);
    const bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
    auto layOut = [&](float size) {
        return LayOutText(face, letters, size, lineSpacing, rect, static_cast<int>(alignment),
                          wrap);
    };
    shownFontSize_ = fontSize;
    layout_ = layOut(fontSize);
    // Steps of 4% down to the smallest size: a few layouts, and only when the text changes.
    while (minFontSize > 0 && shownFontSize_ > minFontSize && !Fits(layout_, rect)) {
        // Size 36 goes to 34.56, then 33.18, and so on. The max makes the last step land exactly
        // on minFontSize, which ends the loop even if the text still does not fit.
        shownFontSize_ = std::max(minFontSize, shownFontSize_ * 0.96f);
        layout_ = layOut(shownFontSize_);
    }
    k = {text, &face, fontSize, minFontSize, lineSpacing, rect, alignment, horizontalOverflow};
    laidOut_ = true;
    return layout_;
}

const TextLayoutResult& Text::LayoutIn(const Rect& rect) const {
    static const TextLayoutResult kNothing;
    Font* f = ResolveFont();
    return f ? LaidOut(*f, rect) : kNothing;
}

void Text::Populate(UiDrawContext& ctx, const Rect& rect) const {
    Font* f = ResolveFont();
    if (!f || text.empty() || fontSize <= 0) return;
    // Must come before shownFontSize_ is read below, since a new layout sets it.
    const TextLayoutResult& layout = LaidOut(*f, rect);
    // The atlas may have grown while the glyphs were placed: take it afterwards.
    const Texture* atlas = f->atlas().get();
    float aw = static_cast<float>(atlas->width()), ah = static_cast<float>(atlas->height());
    // Outline thickness in distance-field units: the field spans kSpread base pixels each way.
    float baseUnits = outlineWidth * Font::kBaseSize / shownFontSize_;
    // Dividing by twice the spread turns base pixels into a fraction of the whole field; the cap
    // of 0.45 keeps the outline under half of it.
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
