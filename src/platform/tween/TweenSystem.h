#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {

/// The engine's tween manager, advanced once per frame after the timed routines resume, on
/// scaled (tweens that ask for it: unscaled) frame time.
class TweenSystem final : public EngineSystem {
public:
    void AfterRoutines() override;
    TweenManager& Manager() { return manager_; }

private:
    TweenManager manager_;
};

}  // namespace engine::tween
