/*
 * Turns a string into positioned glyph quads. LayOutText scales font units to the wanted size, has
 * BreakLines split the text into measured ranges, then walks each range with a pen. Both passes
 * step by Advance, so the measured widths used for alignment agree with where the glyphs land.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

struct Line {
    size_t begin, end;  // in the text
    float width;
};

// Kerning with the next letter is included, except at the end of the text or before a line break,
// where no neighbour follows on the line.
float Advance(Font& font, std::u32string_view text, size_t i, float k) {
    const Glyph& g = font.GetGlyph(text[i]);
    float a = g.advance;
    if (i + 1 < text.size() && text[i + 1] != U'\n')
        a += font.Kerning(g, font.GetGlyph(text[i + 1]));
    return a * k;
}

// With 10 units per letter and a wrap width of 45, "ab cd" overflows at 'd' (40 + 10). The line
// {0, 2} of width 20 is stored, and 'c' is measured again to start the next one.
std::vector<Line> BreakLines(Font& font, std::u32string_view text, float k, float wrapWidth) {
    std::vector<Line> lines;
    size_t start = 0;
    float width = 0;
    size_t lastSpace = std::u32string_view::npos;
    float widthAtSpace = 0;
    // Runs one past the end to store the last line, so empty text still gives one empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = std::u32string_view::npos;
            continue;
        }
        float a = Advance(font, text, i, k);
        // Requiring i > start leaves at least one letter on a line, however narrow the rectangle.
        if (wrapWidth > 0 && width + a > wrapWidth && i > start) {
            if (lastSpace != std::u32string_view::npos && lastSpace > start) {
                lines.push_back({start, lastSpace, widthAtSpace});
                start = lastSpace + 1;
                width = 0;
                for (size_t j = start; j < i; ++j) width += Advance(font, text, j, k);
            } else {
                lines.push_back({start, i, width});  // one long word: break it where it overflows
                start = i;
                width = 0;
            }
            lastSpace = std::u32string_view::npos;
        }
        if (text[i] == U' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += a;
    }
    return lines;
}

}  // namespace

TextLayoutResult LayOutText(Font& font, std::u32string_view text, float size, float lineSpacing,
                            const Rect& rect, int alignment, bool wrap) {
    TextLayoutResult out;
    float k = size / Font::kBaseSize;
    std::vector<Line> lines = BreakLines(font, text, k, wrap ? rect.width : 0);
    float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * k * lineSpacing;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float blockWidth = 0;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    out.size = {blockWidth, blockHeight};
    // Alignment 5 gives row 1 and column 2: middle right.
    int row = alignment / 3, column = alignment % 3;
    // Y grows upwards. In a rectangle from 0 to 100, a middle block 40 high has its top at 70.
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f
                           : rect.y + blockHeight;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - l.width) * 0.5f
                                : rect.x + rect.width - l.width;
        float baseline = top - static_cast<float>(n) * lineHeight - font.ascent() * k;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = font.GetGlyph(text[i]);
            // Glyphs without atlas pixels get no quad but still move the pen.
            if (g.atlasWidth > 0) {
                Vec2 min{x + g.left * k, baseline + g.bottom * k};
                out.glyphs.push_back({min, min + Vec2{g.width, g.height} * k, &g});
            }
            x += Advance(font, text, i, k);
        }
    }
    return out;
}

}  // namespace engine
