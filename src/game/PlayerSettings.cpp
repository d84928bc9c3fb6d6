#include "game/PlayerSettings.h"

#include "platform/audio/AudioListener.h"
#include "platform/runtime/Accessibility.h"
#include "platform/storage/Settings.h"

namespace NewGame {

namespace {

// Anything but a stored 0 or 1 reads as the default.
bool ReadFlag(const char* key, bool fallback) {
    int value = engine::Settings::GetInt(key, fallback ? 1 : 0);
    return value == 0 || value == 1 ? value == 1 : fallback;
}

void WriteFlag(const char* key, bool value) {
    engine::Settings::SetInt(key, value ? 1 : 0);
    engine::Settings::Save();
}

}  // namespace

bool PlayerSettings::SoundOn() {
    return ReadFlag(kSoundKey, true);
}

void PlayerSettings::SetSoundOn(bool on) {
    WriteFlag(kSoundKey, on);
    Apply();
}

bool PlayerSettings::ReducedMotion() {
    return ReadFlag(kReducedMotionKey, false);
}

void PlayerSettings::SetReducedMotion(bool reduced) {
    WriteFlag(kReducedMotionKey, reduced);
    Apply();
}

Palette PlayerSettings::ChosenPalette() {
    return ReadFlag(kPaletteKey, false) ? Palette::ColourBlindSafe : Palette::Standard;
}

void PlayerSettings::SetPalette(Palette palette) {
    WriteFlag(kPaletteKey, palette == Palette::ColourBlindSafe);
    // Back to the standard colours too, which Apply leaves alone.
    ColourPalette::Apply(palette);
}

void PlayerSettings::Apply() {
    engine::AudioListener::SetVolume(SoundOn() ? 1.f : 0.f);
    engine::Accessibility::SetReducedMotion(ReducedMotion());
    // The materials are loaded in the files' colours: only another palette has work to do.
    if (ChosenPalette() != Palette::Standard) ColourPalette::Apply(ChosenPalette());
}

}  // namespace NewGame
