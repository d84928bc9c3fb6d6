#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/ColorRGBA.h"
#include "platform/render/Texture.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/JsonFwd.h"

namespace engine {

using math::ColorRGBA;

/// How a surface is shaded: lit by the sun and the sky, or flat colour.
enum class ShaderKind : uint8_t { Lit, Unlit };
/// How a surface mixes with what is behind it.
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

/// Surface appearance shared by every renderer that uses it: a shader, named colour and number
/// properties, and a picture. "_BaseColor" (white unless set) and "_EmissionColor" (black) always
/// exist; other names are kept as they are set. Copies made at run time belong to whoever made
/// them (hold the shared pointer; the copy goes when the last holder lets go).
class Material : public Asset {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kSmoothness = "_Smoothness";

    Material();
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);
    /// A copy with its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    /// A run-time copy of `source`, named "<name> (Instance)".
    static std::shared_ptr<Material> Copy(const Material& source);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    ShaderKind shader() const { return shader_; }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode blend) { blend_ = blend; }
    bool doubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool on) { doubleSided_ = on; }
    /// Draw order: opaque surfaces 2000, blended ones 3000, unless set.
    int renderQueue() const {
        return renderQueue_ >= 0 ? renderQueue_ : isTransparent() ? 3000 : 2000;
    }
    bool isTransparent() const { return blend_ != BlendMode::Opaque; }

    bool HasColor(std::string_view name) const;
    /// The colour property `name`; clear (0, 0, 0, 0) when there is none.
    ColorRGBA GetColor(std::string_view name) const;
    void SetColor(std::string_view name, ColorRGBA value);
    bool HasFloat(std::string_view name) const;
    /// The number property `name`; 0 when there is none.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);

    /// "_BaseColor".
    ColorRGBA color() const { return baseColor_; }
    void SetColor(ColorRGBA value) { baseColor_ = value; }
    ColorRGBA emissionColor() const { return emissionColor_; }
    float smoothness() const { return smoothness_; }

    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

    uint64_t id() const { return id_; }
    bool isStandIn() const { return standIn_; }

    /// JSON: {"shader": "Lit"|"Unlit", "blend": "Opaque"|"Alpha"|"Additive", "doubleSided": bool,
    /// "renderQueue": n, "colors": {"_BaseColor": "#rrggbb" or [r, g, b, a], ...},
    /// "floats": {"_Smoothness": 0.5, ...}, "texture": "asset/path.png"}.
    static std::shared_ptr<Material> LoadFromFile(const std::filesystem::path& file,
                                                  const std::string& assetPath);
    static std::shared_ptr<Material> FromJson(const Json& json, const std::string& assetPath);
    /// Flat magenta: what shows where a material is missing.
    static std::shared_ptr<Material> StandIn(const std::string& missingPath);
    /// The shared flat white material (blended by vertex alpha, both sides) lines use when given
    /// none.
    static const std::shared_ptr<Material>& DefaultUnlit();

private:
    std::string name_;
    ShaderKind shader_ = ShaderKind::Lit;
    BlendMode blend_ = BlendMode::Opaque;
    bool doubleSided_ = false;
    int renderQueue_ = -1;
    ColorRGBA baseColor_ = ColorRGBA::White();
    ColorRGBA emissionColor_ = ColorRGBA::Black();
    float smoothness_ = 0.5f;
    std::vector<std::pair<std::string, ColorRGBA>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::shared_ptr<Texture> mainTexture_;
    uint64_t id_;
    bool standIn_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ShaderKind, {engine::ShaderKind::Lit, "Lit"},
                  {engine::ShaderKind::Unlit, "Unlit"});
ENGINE_ENUM_NAMES(engine::BlendMode, {engine::BlendMode::Opaque, "Opaque"},
                  {engine::BlendMode::Alpha, "Alpha"}, {engine::BlendMode::Additive, "Additive"});
