#pragma once

#include <optional>

namespace engine {

/// Folds focus, minimising and going to the background into one paused state. Each setter
/// returns the new state when it changed (the engine is told then), nothing otherwise, so that
/// focus loss followed by minimising pauses once and restoring with focus resumes once.
class PauseTracker {
public:
    std::optional<bool> SetFocused(bool focused) { return Update(focused_ = focused); }
    std::optional<bool> SetMinimised(bool minimised) { return Update(minimised_ = minimised); }
    std::optional<bool> SetInBackground(bool background) {
        return Update(background_ = background);
    }
    bool paused() const { return paused_; }
    bool minimised() const { return minimised_; }

private:
    std::optional<bool> Update(bool) {
        bool now = !focused_ || minimised_ || background_;
        if (now == paused_) return std::nullopt;
        paused_ = now;
        return now;
    }
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false;
    bool paused_ = false;
};

}  // namespace engine
