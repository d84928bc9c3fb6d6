#pragma once

#include <filesystem>

#include "platform/core/EngineCore.h"

namespace engine {

/// What an engine is made for: systems read these as they are built.
struct EngineOptions {
    /// Empty: the assets folder of the checkout the game was built from.
    std::filesystem::path assetsRoot;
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
