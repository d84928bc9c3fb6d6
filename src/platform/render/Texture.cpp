#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/core/Log.h"

namespace engine {

namespace {
// Atomic, so textures made on different threads still get different ids. Counting starts at 1.
std::atomic<uint64_t> g_nextTextureId{1};

uint8_t ToByte(float v) {
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 127.5, then 128.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      id_(g_nextTextureId++) {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) *
                       static_cast<size_t>(channels()),
                   0);
}

// Leaves the version alone, so call Apply() after the last pixel. In an RGBA texture 4 wide, pixel
// (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
void Texture::SetPixel(int x, int y, math::ColorRGBA c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                static_cast<size_t>(channels());
    // A single-channel texture stores the alpha and ignores red, green and blue.
    if (format_ == TextureFormat::R8) {
        pixels_[at] = ToByte(c.a);
        return;
    }
    pixels_[at] = ToByte(c.r);
    pixels_[at + 1] = ToByte(c.g);
    pixels_[at + 2] = ToByte(c.b);
    pixels_[at + 3] = ToByte(c.a);
}

void Texture::Fill(math::ColorRGBA c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    Apply();
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::filesystem::path& file,
                                               const std::string& assetPath) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks stb_image for RGBA whatever the file holds; `n` receives the file's own
    // channel count.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Warning("texture \"{}\" cannot be decoded: {}", assetPath, stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    // Files store the top row first; we keep the bottom row first.
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(tex->pixels_.data() + static_cast<size_t>(h - 1 - y) * row,
                    data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture> Texture::StandIn(const std::string& missingPath) {
    auto tex = std::make_shared<Texture>(4, 4);
    tex->Fill({1, 0, 1, 1});
    tex->filterMode = FilterMode::Point;
    tex->SetAssetPath(missingPath);
    tex->standIn_ = true;
    return tex;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built on the first call and kept until the program ends; initialization of a local static is
    // thread-safe.
    static const std::shared_ptr<Texture> white = [] {
        auto tex = std::make_shared<Texture>(1, 1);
        tex->Fill(math::ColorRGBA::White());
        return tex;
    }();
    return white;
}

}  // namespace engine
