#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "math/ColorRGBA.h"

namespace NewGame {

/// The colours the gimmicks, cuffs and balls are drawn in. Standard: what their material files
/// hold. ColourBlindSafe: hues that stay apart for the red-green (protan, deutan) and blue-yellow
/// (tritan) deficiencies, and apart in lightness too; the kinds' shapes tell them apart as well.
enum class Palette : uint8_t { Standard, ColourBlindSafe };

/// A shared material and the colours it takes in the colour-blind-safe palette (its alpha stays
/// the file's).
struct PaletteColour {
    std::string_view material;  // asset path
    math::ColorRGBA baseColor;
    math::ColorRGBA emissionColor;
};

class ColourPalette {
public:
    /// The materials the colour-blind-safe palette recolours.
    static std::span<const PaletteColour> SafeColours();
    /// Recolours the shared materials in place, so what is on screen changes at once; they stay
    /// loaded, so every level built afterwards is drawn with them too. Standard puts back the
    /// colours of the files.
    static void Apply(Palette palette);
};

}  // namespace NewGame
