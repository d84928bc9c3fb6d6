#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "math/ColorRGBA.h"
#include "platform/resources/Asset.h"

namespace engine {

enum class TextureFormat : uint8_t { RGBA8, R8 };
enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Clamp, Repeat };

/// A picture in memory: rows from the bottom up (as texture coordinates run), 8 bits a channel.
/// Edits go through mutablePixels() followed by Apply(), so uploaded copies refresh.
class Texture : public Asset {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int channels() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    void Apply() { ++version_; }

    void SetPixel(int x, int y, math::ColorRGBA c);
    void Fill(math::ColorRGBA c);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    bool mipmaps = false;

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    bool isStandIn() const { return standIn_; }

    /// PNG or JPEG files. Null with a warning naming the file when it cannot be decoded.
    static std::shared_ptr<Texture> LoadFromFile(const std::filesystem::path& file,
                                                 const std::string& assetPath);
    /// The magenta picture put where a texture was missing.
    static std::shared_ptr<Texture> StandIn(const std::string& missingPath);
    /// A shared 1 x 1 white texture: what untextured drawing samples.
    static const std::shared_ptr<Texture>& White();

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
    bool standIn_ = false;
};

}  // namespace engine
