#pragma once

namespace engine {

/// The ear of the game: one volume over every sound, 0 (silence) to 1.
class AudioListener {
public:
    static float volume();
    /// Applies to sounds already playing too; values outside 0..1 are clamped.
    static void SetVolume(float volume);
};

}  // namespace engine
