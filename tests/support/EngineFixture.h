#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace testing_support {

/// A fresh engine per test, with the console quiet and the log captured.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { engine::Log::SetConsoleEnabled(false); }
    ~EngineTest() override { engine::Log::SetConsoleEnabled(true); }

    void Frames(int n, float dt = 1.f / 60.f) { engine_->RunFrames(n, dt); }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace testing_support
