#pragma once

namespace engine {

/// The player's accessibility wishes as the game has set them, for code of every layer to ask.
class Accessibility {
public:
    /// No shakes, punches, slow motion or eased camera moves made for effect.
    static bool ReducedMotion();
    static void SetReducedMotion(bool reduced);
};

}  // namespace engine
