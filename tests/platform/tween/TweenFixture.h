#pragma once

#include <gtest/gtest.h>

#include "platform/runtime/Log.h"
#include "platform/tween/TweenManager.h"

namespace tween_test {

/// A manager of its own for each test, advanced by hand one frame at a time.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) manager.Update(dt, dt);
    }

    engine::LogCapture log;
    engine::tween::TweenManager manager;
};

}  // namespace tween_test
