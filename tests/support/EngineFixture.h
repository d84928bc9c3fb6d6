#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"

namespace testing_support {

/// A fresh engine per test, with the console quiet and the log captured.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { engine::Log::SetConsoleEnabled(false); }
    ~EngineTest() override { engine::Log::SetConsoleEnabled(true); }

    void Frames(int n, float dt = 1.f / 60.f) { engine_->RunFrames(n, dt); }

    /// Replaces the engine with a fresh one, as a game started again gets: nothing carries over
    /// but the assets folder and the data folder.
    void Relaunch() {
        engine::EngineOptions options;
        options.assetsRoot = engine::Resources::Root();
        auto dataFolder = engine_->System<engine::DataFolderState>().override;
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(options);
        if (!dataFolder.empty()) engine::DataFolder::SetOverride(dataFolder);
    }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace testing_support
