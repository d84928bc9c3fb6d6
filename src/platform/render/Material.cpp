/*
 * Keeps a surface's named properties, reads them from JSON and makes the magenta and default line
 * materials. The names declared as constants in the class have fields of their own, and other
 * names live in short lists searched from the front, so getters and setters test the fixed names
 * first. Loading runs from LoadFromFile to FromJson, which starts from the defaults and then
 * applies the keys it finds.
 */
#include "platform/render/Material.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/ReferenceCodecs.h"

namespace engine {

namespace {
// Atomic, so materials made on different threads still get different ids. Counting starts at 1.
std::atomic<uint64_t> g_nextMaterialId{1};
}  // namespace

Material::Material() : Material(std::string("Material")) {}

Material::Material(std::string name, ShaderKind shader)
    : name_(std::move(name)), shader_(shader), id_(g_nextMaterialId++) {}

// The Asset base is built afresh, so the asset path is not carried over, and the texture is shared
// rather than duplicated. The members are listed by hand: a new field must be added here too, or
// copies silently fall back to its default.
Material::Material(const Material& other)
    : Asset(),
      name_(other.name_),
      shader_(other.shader_),
      blend_(other.blend_),
      doubleSided_(other.doubleSided_),
      renderQueue_(other.renderQueue_),
      baseColor_(other.baseColor_),
      emissionColor_(other.emissionColor_),
      smoothness_(other.smoothness_),
      colors_(other.colors_),
      floats_(other.floats_),
      mainTexture_(other.mainTexture_),
      id_(g_nextMaterialId++),
      standIn_(other.standIn_) {}

// The suffix is added on every copy, so copying "Wood (Instance)" gives "Wood (Instance)
// (Instance)".
std::shared_ptr<Material> Material::Copy(const Material& source) {
    auto copy = std::make_shared<Material>(source);
    copy->name_ = source.name_ + " (Instance)";
    return copy;
}

bool Material::HasColor(std::string_view name) const {
    if (name == kBaseColor || name == kEmissionColor) return true;
    for (const auto& [n, c] : colors_)
        if (n == name) return true;
    return false;
}

// A stored colour may itself be clear, so only HasColor can tell a missing property from one set
// to (0, 0, 0, 0).
ColorRGBA Material::GetColor(std::string_view name) const {
    if (name == kBaseColor) return baseColor_;
    if (name == kEmissionColor) return emissionColor_;
    for (const auto& [n, c] : colors_)
        if (n == name) return c;
    return ColorRGBA::Clear();
}

// A known name is overwritten in place and a new one appended. That keeps names unique in the
// list, which is why the lookups can stop at the first match.
void Material::SetColor(std::string_view name, ColorRGBA value) {
    if (name == kBaseColor) {
        baseColor_ = value;
        return;
    }
    if (name == kEmissionColor) {
        emissionColor_ = value;
        return;
    }
    for (auto& [n, c] : colors_) {
        if (n == name) {
            c = value;
            return;
        }
    }
    colors_.emplace_back(std::string(name), value);
}

bool Material::HasFloat(std::string_view name) const {
    if (name == kSmoothness) return true;
    for (const auto& [n, v] : floats_)
        if (n == name) return true;
    return false;
}

// As with colours, 0 may be a stored value; HasFloat tells the two cases apart.
float Material::GetFloat(std::string_view name) const {
    if (name == kSmoothness) return smoothness_;
    for (const auto& [n, v] : floats_)
        if (n == name) return v;
    return 0;
}

void Material::SetFloat(std::string_view name, float value) {
    if (name == kSmoothness) {
        smoothness_ = value;
        return;
    }
    for (auto& [n, v] : floats_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(std::string(name), value);
}

// A missing key leaves the default in place: {"floats": {"_Smoothness": 0.8}} changes the
// smoothness and keeps the Lit shader, the opaque blend and the white base colour.
std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& assetPath) {
    if (!j.is_object()) {
        Log::Warning("material \"{}\" must be one JSON object", assetPath);
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = assetPath;
    // The name starts as the file's stem, so "mats/wood.json" gives "wood"; a "name" string in the
    // JSON replaces it.
    auto m = std::make_shared<Material>(std::filesystem::path(assetPath).stem().string());
    if (auto it = j.find("name"); it != j.end() && it->is_string())
        m->name_ = it->get<std::string>();
    // `value` is a reference, so its type is decayed to the plain enum before it can pick the
    // codec.
    auto readEnum = [&](const char* key, auto& value) {
        if (auto it = j.find(key); it != j.end()) {
            ctx.field = key;
            FieldCodec<std::decay_t<decltype(value)>>::Read(*it, value, ctx);
        }
    };
    readEnum("shader", m->shader_);
    readEnum("blend", m->blend_);
    if (auto it = j.find("doubleSided"); it != j.end())
        FieldCodec<bool>::Read(*it, m->doubleSided_, ctx);
    if (auto it = j.find("renderQueue"); it != j.end())
        FieldCodec<int>::Read(*it, m->renderQueue_, ctx);
    if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            ColorRGBA c;
            // The context carries a dotted path such as "colors._BaseColor", so the entry being
            // read can be told from its neighbours.
            ctx.field = "colors." + name;
            FieldCodec<ColorRGBA>::Read(value, c, ctx);
            // Going through SetColor puts "_BaseColor" and "_EmissionColor" into their own fields.
            // Added straight to the list they would never be found, since GetColor tests the fixed
            // names first.
            m->SetColor(name, c);
        }
    }
    if (auto it = j.find("floats"); it != j.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            float v = 0;
            ctx.field = "floats." + name;
            FieldCodec<float>::Read(value, v, ctx);
            m->SetFloat(name, v);
        }
    }
    if (auto it = j.find("texture"); it != j.end()) {
        ctx.field = "texture";
        FieldCodec<std::shared_ptr<Texture>>::Read(*it, m->mainTexture_, ctx);
    }
    return m;
}

// Null comes back for an unreadable file, for text that does not parse and for JSON that is not an
// object, each with a warning that names the asset path.
std::shared_ptr<Material> Material::LoadFromFile(const std::filesystem::path& file,
                                                 const std::string& assetPath) {
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        Log::Warning("material \"{}\" cannot be read", assetPath);
        return nullptr;
    }
    Json j;
    std::string error;
    if (!ParseJson(*text, j, error)) {
        Log::Warning("material \"{}\" is {}", assetPath, error);
        return nullptr;
    }
    return FromJson(j, assetPath);
}

// The flag is copied along with the other fields, so an instance made from this material still
// reports isStandIn.
std::shared_ptr<Material> Material::StandIn(const std::string& missingPath) {
    auto m = std::make_shared<Material>("missing: " + missingPath, ShaderKind::Unlit);
    m->SetColor(ColorRGBA{1, 0, 1, 1});
    m->SetAssetPath(missingPath);
    m->standIn_ = true;
    return m;
}

// Made on the first call and kept until the program ends. Callers share one object, so changing it
// changes every line that falls back to it; use Copy for a private one. Alpha blending puts it in
// render queue 3000.
const std::shared_ptr<Material>& Material::DefaultUnlit() {
    static const std::shared_ptr<Material> m = [] {
        auto made = std::make_shared<Material>("Default Unlit", ShaderKind::Unlit);
        made->SetBlend(BlendMode::Alpha);
        made->SetDoubleSided(true);
        return made;
    }();
    return m;
}

}  // namespace engine
