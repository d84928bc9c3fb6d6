#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace engine {

/// Where one glyph sits in a font's atlas and how to place it, in pixels of the font's base size
/// (Font::kBaseSize per em), y up from the baseline.
struct Glyph {
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
    float left = 0, bottom = 0, width = 0, height = 0;  // quad relative to the pen position
    float advance = 0;
    int face = 0;   // which font of the chain drew it (0 = this one)
    int index = 0;  // glyph index in that font, for kerning
};

/// A TrueType font found among the system's fonts by name, drawn on demand into a distance-field
/// atlas (so text stays sharp at every size). Characters the font lacks come from fallback fonts
/// when the system has them (Japanese from the Droid or Noto fonts), else from the font's own
/// "missing" box.
class Font {
public:
    static constexpr float kBaseSize = 42;  // em size in atlas pixels
    static constexpr int kSpread = 6;       // distance range each side of an edge, atlas pixels

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The font called `name` ("DejaVuSans", "DejaVuSans-Bold"), loaded once; null with a warning
    /// when no such font is installed. Names are file names without folders or extension.
    static std::shared_ptr<Font> Find(std::string_view name);
    /// "DejaVuSans"; or the first installed font the system has, when even that is missing.
    static std::shared_ptr<Font> Default();

    const std::string& name() const { return name_; }
    const Glyph& GetGlyph(char32_t codepoint);
    /// Extra advance between two glyphs, in base pixels.
    float Kerning(const Glyph& a, const Glyph& b) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }
    /// One channel: distance to the nearest edge, 0.5 on it.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    struct Face;  // one opened font file; defined where it is used

private:
    Font() = default;
    static std::shared_ptr<Font> Open(const std::string& name, const std::string& file);
    bool Place(int w, int h, int& x, int& y);
    Face* FallbackFace(size_t i);

    std::string name_;
    std::vector<std::unique_ptr<Face>> faces_;  // this font, then fallbacks as they are needed
    std::vector<std::string> fallbackFiles_;
    size_t fallbacksTried_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

/// Decodes UTF-8, replacing broken sequences with U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
