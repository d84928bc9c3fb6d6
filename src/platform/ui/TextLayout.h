#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace engine {

/// One placed glyph: its quad in the text's local units and its atlas pixels.
struct PlacedGlyph {
    Vec2 min, max;
    const Glyph* glyph;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size;  // of the laid-out block
};

/// Breaks `text` into lines (at '\n', and at spaces where `wrapWidth` > 0 would be passed) and
/// places its glyphs in `rect` by `alignment` (0..8: upper, middle, lower rows; left, centre,
/// right columns).
TextLayoutResult LayOutText(Font& font, std::u32string_view text, float size, float lineSpacing,
                            const Rect& rect, int alignment, bool wrap);

}  // namespace engine
