#include "game/ColourPalette.h"

#include <array>
#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"

namespace NewGame {

namespace {

using math::ColorRGBA;

// The Okabe-Ito set of eight colours, chosen to stay distinct for every common colour vision
// deficiency.
constexpr ColorRGBA kOrange = ColorRGBA::Bytes(230, 159, 0);
constexpr ColorRGBA kSkyBlue = ColorRGBA::Bytes(86, 180, 233);
constexpr ColorRGBA kBluishGreen = ColorRGBA::Bytes(0, 158, 115);
constexpr ColorRGBA kYellow = ColorRGBA::Bytes(240, 228, 66);
constexpr ColorRGBA kBlue = ColorRGBA::Bytes(0, 114, 178);
constexpr ColorRGBA kVermillion = ColorRGBA::Bytes(213, 94, 0);
constexpr ColorRGBA kReddishPurple = ColorRGBA::Bytes(204, 121, 167);

// A faint glow of the surface's own hue, as the standard materials have.
constexpr ColorRGBA Glow(ColorRGBA c) {
    return {c.r * 0.18f, c.g * 0.18f, c.b * 0.18f, 1};
}

// The cuffs, what every shot is for, take the one dark warm colour; the accelerator's chevrons
// stand out from its plate in lightness, and light up white.
constexpr std::array kSafeColours{
    PaletteColour{"materials/restraint_lock.json", kVermillion, Glow(kVermillion)},
    PaletteColour{"materials/bumper_body.json", kReddishPurple, Glow(kReddishPurple)},
    PaletteColour{"materials/trampoline_pad.json", kBluishGreen, Glow(kBluishGreen)},
    PaletteColour{"materials/accelerator_plate.json", kBlue, Glow(kBlue)},
    PaletteColour{"materials/accelerator_rest.json", kYellow, Glow(kYellow)},
    PaletteColour{
        "materials/accelerator_triggered.json", ColorRGBA::White(), {1.4f, 1.4f, 1.3f, 1}},
    PaletteColour{"materials/block_stone.json", kSkyBlue, Glow(kSkyBlue)},
    PaletteColour{"materials/block_edge.json", kBlue, Glow(kBlue)},
    PaletteColour{"materials/gate_frame.json", kOrange, Glow(kOrange)},
    PaletteColour{"materials/gate_curtain.json", kYellow, Glow(kYellow)},
    PaletteColour{"materials/shield_segment.json", kBluishGreen, Glow(kBluishGreen)},
    PaletteColour{"materials/spinner_blade.json", kOrange, Glow(kOrange)},
    PaletteColour{"materials/flipper_paddle.json", kReddishPurple, Glow(kReddishPurple)},
    PaletteColour{"materials/ball_pink.json", kReddishPurple, Glow(kReddishPurple)},
    PaletteColour{"materials/ball_yellow.json", kYellow, Glow(kYellow)},
    PaletteColour{"materials/ball_cyan.json", kSkyBlue, Glow(kSkyBlue)},
    PaletteColour{"materials/ball_lime.json", kBluishGreen, Glow(kBluishGreen)},
    PaletteColour{"materials/ball_orange.json", kOrange, Glow(kOrange)},
};

// The colours as the file has them: a fresh read, since the cached material may be recoloured.
std::shared_ptr<engine::Material> AsInFile(std::string_view path) {
    auto file = engine::Resources::Resolve(path);
    return file ? engine::Material::LoadFromFile(*file, std::string(path)) : nullptr;
}

void Recolour(engine::Material& material, const PaletteColour& entry, Palette palette) {
    std::shared_ptr<engine::Material> file = AsInFile(entry.material);
    if (!file) return;
    ColorRGBA base = file->color(), emission = file->emissionColor();
    if (palette == Palette::ColourBlindSafe) {
        base = {entry.baseColor.r, entry.baseColor.g, entry.baseColor.b, base.a};
        emission = entry.emissionColor;
    }
    material.SetColor(engine::Material::kBaseColor, base);
    material.SetColor(engine::Material::kEmissionColor, emission);
}

}  // namespace

std::span<const PaletteColour> ColourPalette::SafeColours() {
    return kSafeColours;
}

void ColourPalette::Apply(Palette palette) {
    for (const PaletteColour& entry : kSafeColours) {
        std::shared_ptr<engine::Material> material =
            engine::Resources::Load<engine::Material>(entry.material);
        if (!material) {
            engine::Log::Warning("the colour palette has no material \"{}\"", entry.material);
            continue;
        }
        // A recoloured material released between levels would come back in the file's colours.
        engine::Resources::KeepLoaded<engine::Material>(entry.material);
        Recolour(*material, entry, palette);
    }
}

}  // namespace NewGame
