#pragma once

namespace engine {

/// Whether the mouse pointer is held in the window (hidden, reporting only motion) for looking
/// around: while the game wants it and the player has not let it go. Escape and focus loss let it
/// go; a click in the window takes it again.
class PointerCapture {
public:
    void SetWanted(bool wanted) {
        wanted_ = wanted;
        if (!wanted) released_ = false;
    }
    bool wanted() const { return wanted_; }
    /// The player let the pointer go (Escape, or the window lost focus).
    void Release() { released_ = wanted_; }
    /// A click in the window takes a released pointer again.
    void OnClick() { released_ = false; }
    bool held() const { return wanted_ && !released_; }

private:
    bool wanted_ = false;
    bool released_ = false;
};

}  // namespace engine
