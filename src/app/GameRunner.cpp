#include "app/GameRunner.h"

#include <cstdlib>
#include <filesystem>

#include "BuildPaths.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "platform/window/GameWindow.h"
#include "platform/window/HeadlessRenderer.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Scripts, replays and recording of the pointer; false when a file is refused.
bool SetUpInput(engine::Engine& engine, const Options& options) {
    auto& input = engine.System<engine::InputSystem>();
    std::string error;
    if (!options.inputScript.empty() &&
        !input.PlayScriptFile(options.inputScript, engine::InputScriptKind::Script, error)) {
        engine::Log::Error("input script refused: {}", error);
        return false;
    }
    if (!options.replayInput.empty() &&
        !input.PlayScriptFile(options.replayInput, engine::InputScriptKind::Recording, error)) {
        engine::Log::Error("input recording refused: {}", error);
        return false;
    }
    if (!options.recordInput.empty()) input.StartRecording();
    return true;
}

void FinishRecording(engine::Engine& engine, const Options& options) {
    if (options.recordInput.empty()) return;
    std::string error;
    if (!engine.System<engine::InputSystem>().SaveRecording(options.recordInput, error))
        engine::Log::Error("cannot write the input recording: {}", error);
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int RunHeadless(engine::Engine& engine, const Options& options) {
    // Offscreen GL only when a picture is wanted; the frames themselves only keep the books.
    std::unique_ptr<engine::HeadlessRenderer> pictures;
    if (!options.screenshot.empty() && !(pictures = engine::HeadlessRenderer::Create(engine)))
        return 3;
    int frames = options.frames;
    for (int i = 0; (frames < 0 || i < frames) && !engine.QuitRequested(); ++i)
        engine.Frame(options.frameTime);
    engine::Log::Info("headless run finished after {} frames ({:.2f} s of game time)",
                      engine::Time::frameCount(), engine::Time::time());
    if (pictures && !pictures->WriteScreenshot(options.screenshot)) return 3;
    return 0;
}

}  // namespace

std::filesystem::path FindAssets(const Options& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets")) return exe.parent_path() / "assets";
    return GAME_SOURCE_ASSETS;
}

int RunGame(const Options& options) {
    engine::Resources::SetRoot(FindAssets(options));
    if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
    engine::Random::InitState(options.seed.value_or(static_cast<uint64_t>(std::random_device{}())));
    bool headless = options.headless;
    std::unique_ptr<engine::GameWindow> window;
    if (!headless) {
        if (HasDisplay()) window = engine::GameWindow::Open();
        if (!window) {
            if (!HasDisplay()) engine::Log::Info("no display found: running headless");
            headless = true;
        }
    }
    engine::Application::SetHeadless(headless);
    engine::Engine engine;
    if (!engine::SceneLoader::LoadSceneNow(options.scene)) {
        engine::Log::Error("the start scene \"{}\" could not be loaded", options.scene);
        return 1;
    }
    if (!SetUpInput(engine, options)) return 2;
    int code = 0;
    if (window) {
        window->Run(engine);
    } else {
        code = RunHeadless(engine, options);
    }
    FinishRecording(engine, options);
    engine::Settings::Close();
    return code;
}

}  // namespace app
