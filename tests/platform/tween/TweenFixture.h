#pragma once

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenSystem.h"

namespace tween_test {

/// An engine of its own for each test, whose tween manager is advanced by hand one frame at a
/// time.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) manager.Update(dt, dt);
    }

    engine::LogCapture log;
    engine::Engine engine_;
    engine::tween::TweenManager& manager = engine_.System<engine::tween::TweenSystem>().Manager();
};

}  // namespace tween_test
