/*
 * Finds font files by name, opens them with stb_truetype and draws their glyphs as distance fields
 * into one growing atlas per font. GetGlyph ties the parts together: it takes the first face of
 * the chain that has the character, reserves room with Place, copies the bitmap in and caches the
 * result. It may replace the atlas texture, so callers need to ask atlas() again afterwards.
 * DecodeUtf8 turns text into the code points GetGlyph takes.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

struct Font::Face {
    // info points into these bytes, so they must stay unmoved and unchanged for as long as the
    // face is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to base pixels
};

namespace {

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                                    "/usr/share/fonts/opentype", "/usr/share/fonts"};
// Broad coverage for characters (Japanese above all) that DejaVu does not have.
const char* const kFallbackNames[] = {"DroidSansFallbackFull", "DroidSansFallback",
                                      "NotoSansCJK-Regular", "NotoSansJP-Regular",
                                      "NotoSans-Regular"};

bool SafeName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ' '))
            return false;
    return true;
}

// Looks through the system's font folders; names cannot reach outside them.
std::string FindFontFile(std::string_view name) {
    if (!SafeName(name)) return {};
    for (const char* folder : kFontFolders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (const char* ext : {".ttf", ".otf", ".ttc"}) {
            fs::path direct = fs::path(folder) / (std::string(name) + ext);
            if (fs::is_regular_file(direct, ec)) return direct.string();
        }
        for (auto it = fs::recursive_directory_iterator(
                 folder, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const fs::path& p = it->path();
            if (p.stem() == name &&
                (p.extension() == ".ttf" || p.extension() == ".otf" || p.extension() == ".ttc"))
                return p.string();
        }
    }
    return {};
}

std::unique_ptr<Font::Face> LoadFace(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<Font::Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
    // Maps the em to 42 pixels: with 2048 units per em the scale is about 0.0205, and an advance
    // of 1024 units becomes 21 pixels.
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, Font::kBaseSize);
    return face;
}

// Weak pointers let a font go with its last user; Find then sees an expired entry and loads the
// file again.
std::map<std::string, std::weak_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::weak_ptr<Font>, std::less<>> cache;
    return cache;
}

}  // namespace

// Defined here because destroying faces_ needs the complete Face, which the header only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::string& name, const std::string& file) {
    std::unique_ptr<Face> face = LoadFace(file);
    if (!face) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->name_ = name;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
    font->ascent_ = static_cast<float>(a) * face->scale;
    font->descent_ = static_cast<float>(d) * face->scale;
    font->lineGap_ = static_cast<float>(g) * face->scale;
    font->faces_.push_back(std::move(face));
    font->atlas_ = std::make_shared<Texture>(1024, 512, TextureFormat::R8);
    font->atlas_->filterMode = FilterMode::Bilinear;
    return font;
}

std::shared_ptr<Font> Font::Find(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end())
        if (auto live = it->second.lock()) return live;
    std::string file = FindFontFile(name);
    std::shared_ptr<Font> font = file.empty() ? nullptr : Open(std::string(name), file);
    // Failures are not cached, so each call for a missing font searches the folders and warns
    // again.
    if (!font) {
        Log::Warning("font \"{}\" is not installed (looked in /usr/share/fonts)", name);
        return nullptr;
    }
    cache[std::string(name)] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> keep;  // the default font is used everywhere: it stays loaded
    if (keep) return keep;
    keep = Find("DejaVuSans");
    if (!keep) {
        for (const char* name : kFallbackNames)
            if ((keep = Find(name))) break;
    }
    return keep;
}

// i counts opened faces, with 0 the font itself, while fallbacksTried_ counts names. If the first
// name is not installed and the second is, faces_[1] holds the second and fallbacksTried_ is 2, so
// no name is tried twice.
Font::Face* Font::FallbackFace(size_t i) {
    // Fallback fonts are large (many megabytes): each is opened only once a character needs it.
    while (faces_.size() <= i && fallbacksTried_ < std::size(kFallbackNames)) {
        std::string file = FindFontFile(kFallbackNames[fallbacksTried_++]);
        if (file.empty()) continue;
        if (auto face = LoadFace(file)) faces_.push_back(std::move(face));
    }
    return i < faces_.size() ? faces_[i].get() : nullptr;
}

// Packs glyphs left to right in rows, a pixel apart so that bilinear filtering does not blend
// neighbours. A first glyph of 30 x 40 goes to (1, 1) and the next to x 32; if none in the row is
// taller, the row above starts at y 42. False means the atlas cannot take the glyph.
bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 > atlas_->width()) return false;
    if (shelfX_ + w + 1 > atlas_->width()) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + 1 > atlas_->height()) {
        if (atlas_->height() >= 4096) return false;
        // Grow upwards: rows are kept bottom first, so placed glyphs keep their pixel positions.
        atlas_->mutablePixels().resize(atlas_->pixels().size() * 2, 0);
        int w0 = atlas_->width(), h0 = atlas_->height();
        auto grown = std::make_shared<Texture>(w0, h0 * 2, TextureFormat::R8);
        grown->mutablePixels() = std::move(atlas_->mutablePixels());
        grown->filterMode = atlas_->filterMode;
        // The height has doubled and the texture is a new object: texture coordinates made from
        // the old height, and copies of the old pointer, no longer match. Glyph positions are in
        // pixels and stay right.
        atlas_ = grown;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// The returned reference stays valid while the font lives, since std::unordered_map does not move
// its elements when it grows and none are removed.
const Glyph& Font::GetGlyph(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    Face* face = faces_[0].get();
    int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
    // Glyph index 0 means the face lacks the character. ASCII characters never go to the
    // fallbacks, so a control character does not open those large files.
    if (index == 0 && cp > 0x7f) {
        for (size_t i = 1;; ++i) {
            Face* f = FallbackFace(i);
            if (!f) break;
            int fi = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
            if (fi != 0) {
                face = f;
                index = fi;
                g.face = static_cast<int>(i);
                break;
            }
        }
    }
    g.index = index;  // 0 when no font has it: the font's own "missing" box
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * face->scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The edge has value 128 and each pixel of distance changes it by 128 / 6, about 21.3: 3
    // pixels inside gives 192, 3 outside gives 64. The bitmap is padded by 6 pixels on every side,
    // and its offsets include that.
    unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, kSpread, 128,
                                           128.f / kSpread, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (Place(w, h, x, y)) {
            auto& pixels = atlas_->mutablePixels();
            int aw = atlas_->width();
            // The bitmap comes top row first; the atlas keeps its bottom row first.
            for (int row = 0; row < h; ++row)
                std::memcpy(&pixels[static_cast<size_t>(y + h - 1 - row) * static_cast<size_t>(aw) +
                                    static_cast<size_t>(x)],
                            sdf + static_cast<size_t>(row) * static_cast<size_t>(w),
                            static_cast<size_t>(w));
            atlas_->Apply();
            g.atlasX = x;
            g.atlasY = y;
            g.atlasWidth = w;
            g.atlasHeight = h;
            g.left = static_cast<float>(xoff);
            g.height = static_cast<float>(h);
            g.width = static_cast<float>(w);
            // yoff runs down from the baseline to the top row: with yoff -36 and 48 rows the lower
            // edge is 12 below the baseline, so bottom is -12.
            g.bottom = -static_cast<float>(yoff + h);
        } else {
            Log::Warning("the glyph atlas of font \"{}\" is full", name_);
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    if (a.face != b.face || a.face >= static_cast<int>(faces_.size())) return 0;
    const Face& f = *faces_[static_cast<size_t>(a.face)];
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, a.index, b.index)) * f.scale;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, 0 for a byte that cannot start a sequence. E3 81 82 is
        // three bytes long: their payloads 3, 1 and 2 join in steps of six bits to U+3042.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms and surrogates are not characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff)))
            ok = false;
        // Only one byte is skipped, so decoding picks up at the next valid start. A text ending in
        // E3 81 gives two U+FFFD.
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace engine
