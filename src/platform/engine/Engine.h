#pragma once

#include <filesystem>

#include "BuildPaths.h"
#include "platform/core/EngineCore.h"

namespace engine {

/// What an engine is made for: systems read these as they are built.
struct EngineOptions {
    std::filesystem::path assetsRoot = GAME_SOURCE_ASSETS;
    /// No window and no sound device.
    bool headless = false;
};

/// The whole engine: the frame loop of `EngineCore` with every system and every piece of
/// run-time state built in its constructor, so two engines made in turn share nothing.
class Engine final : public EngineCore {
public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine() override;

    static Engine* Current() { return static_cast<Engine*>(EngineCore::Current()); }
};

}  // namespace engine
