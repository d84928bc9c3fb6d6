#pragma once

#include "game/ColourPalette.h"

namespace NewGame {

/// The player's own choices, kept in the settings store (not in the progress file): sound on or
/// off, reduced motion and the colour palette. Each is handed to the engine as it is set (the
/// listener's volume, engine::Accessibility, the shared materials' colours), where code of every
/// folder reads it: whatever moves the view for effect (camera shakes and punches, slow motion,
/// camera eases) asks engine::Accessibility::ReducedMotion() and leaves the effect out when it
/// is on.
class PlayerSettings {
public:
    static bool SoundOn();
    /// Stored at once, and the game's sound follows.
    static void SetSoundOn(bool on);
    static bool ReducedMotion();
    static void SetReducedMotion(bool reduced);
    static Palette ChosenPalette();
    /// Stored at once, and what is on screen is recoloured at once.
    static void SetPalette(Palette palette);
    /// Brings the engine in line with the stored choices; the game calls it as it starts.
    static void Apply();

    static constexpr const char* kSoundKey = "NewGame.PlayerSettings.SoundOn";
    static constexpr const char* kReducedMotionKey = "NewGame.PlayerSettings.ReducedMotion";
    static constexpr const char* kPaletteKey = "NewGame.PlayerSettings.ColourBlindPalette";
};

}  // namespace NewGame
