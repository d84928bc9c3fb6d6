/*
 * Prepares a game run from the options and plays it, in a window or headless. The order matters:
 * the data folder is chosen before progress is read or saved, the random seed and the headless
 * flag are set before the start scene loads, and scripts, recording and state hashes are attached
 * after it, before the first frame. A headless run then drives the frames itself, with the
 * computer player and the pictures hooked round each one. Exit codes are 0 for success, 1 for a
 * failed set-up, 2 for refused input, 3 for a picture and 4 for an autoplay that fell short.
 */
#include "app/GameRunner.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "BuildPaths.h"
#include "app/AimSweep.h"
#include "app/FreshDataFolder.h"
#include "game/PlayData.h"
#include "game/autoplay/Autoplayer.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physicshash/StateHashLog.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Settings.h"
#include "platform/window/GameWindow.h"
#include "platform/window/HeadlessRenderer.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The scenes a player can start in: the scene files of the assets' scenes folder, as asset paths.
std::string ShippedScenes() {
    // The set sorts the names, as a folder is listed in no fixed order. A missing folder sets ec
    // and yields no entries, hence "none".
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(engine::Resources::Root() / "scenes", ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            names.insert("scenes/" + entry.path().filename().string());
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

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
    // Reached only when both files, if given, were accepted.
    if (!options.recordInput.empty()) input.StartRecording();
    return true;
}

// One line per chosen fixed step, so that two runs can be compared line by line.
void PrintStateHashes(engine::Engine& engine, const Options& options) {
    if (options.hashEvery <= 0) return;
    engine.System<engine::StateHashLog>().Watch(
        options.hashEvery,
        [](uint64_t step, uint64_t hash) { fmt::print("state-hash {} {:016x}\n", step, hash); });
}

// A recording that cannot be written is logged but leaves the exit code as it was.
void FinishRecording(engine::Engine& engine, const Options& options) {
    if (options.recordInput.empty()) return;
    std::string error;
    if (!engine.System<engine::InputSystem>().SaveRecording(options.recordInput, error))
        engine::Log::Error("cannot write the input recording: {}", error);
}

// A variable that is set but empty counts as not set.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// Where the picture of `frame` goes: OUT.png becomes OUT-<frame>.png.
fs::path ScreenshotOfFrame(const fs::path& file, int frame) {
    // For example, out/shot.png at frame 120 becomes out/shot-120.png.
    return file.parent_path() /
           fmt::format("{}-{}{}", file.stem().string(), frame, file.extension().string());
}

// Pictures at chosen frames, or of the last one when none are chosen.
class Screenshots {
public:
    explicit Screenshots(const Options& options)
        : file_(options.screenshot),
          frames_(options.screenshotFrames.begin(), options.screenshotFrames.end()),
          chosenFrames_(!frames_.empty()) {}

    bool wanted() const { return !file_.empty(); }
    bool Start(engine::Engine& engine) {
        return !wanted() || (pictures_ = engine::HeadlessRenderer::Create(engine)) != nullptr;
    }
    // After `frame` frames have run; false when a picture could not be written.
    bool AfterFrame(int frame) {
        // erase gives 0 unless the frame was chosen and is still due, so what stays in frames_ was
        // never reached.
        if (!frames_.erase(frame)) return true;
        return pictures_->WriteScreenshot(ScreenshotOfFrame(file_, frame));
    }
    bool AtEnd(int framesRun) {
        if (!wanted()) return true;
        if (!chosenFrames_) return pictures_->WriteScreenshot(file_);
        // With frames 10 and 200 chosen and the run over after 120, frame 200 is left: it is
        // logged and the result is false.
        for (int frame : frames_)
            engine::Log::Error("no screenshot of frame {}: the run ended after {} frames", frame,
                               framesRun);
        return frames_.empty();
    }

private:
    fs::path file_;
    std::set<int> frames_;
    // Kept apart because frames_ empties as pictures are taken. It must stay declared after
    // frames_, as members are initialised in this order.
    bool chosenFrames_;
    std::unique_ptr<engine::HeadlessRenderer> pictures_;
};

int RunHeadless(engine::Engine& engine, const Options& options) {
    // Offscreen GL only when a picture is wanted; the frames themselves only keep the books.
    Screenshots screenshots(options);
    if (!screenshots.Start(engine)) return 3;
    std::unique_ptr<NewGame::Autoplayer> player;
    if (options.autoplay) {
        player = std::make_unique<NewGame::Autoplayer>(
            engine.System<engine::InputSystem>(),
            NewGame::AutoplayLimits{.levels = options.autoplayLevels});
        player->onLevelDone = [](const NewGame::AutoplayLevelReport& report) {
            // A level reported has its save on disk, whatever moment the process ends at.
            NewGame::PlayData::WaitForSaves();
            fmt::print("{}\n", NewGame::Autoplayer::Describe(report));
            std::fflush(stdout);
        };
    }
    int frames = options.frames, run = 0;
    bool picturesWritten = true;
    // A negative count sets no limit, and 0 runs no frame.
    while ((frames < 0 || run < frames) && !engine.QuitRequested()) {
        if (player) {
            // The player acts before the frame that is to see its input; once it has finished, no
            // further frame is run.
            player->BeforeFrame();
            if (player->finished()) break;
        }
        engine.Frame(options.frameTime);
        // AfterFrame stands first so that later pictures are still taken after one has failed.
        // Frames count from 1.
        picturesWritten = screenshots.AfterFrame(++run) && picturesWritten;
    }
    engine::Log::Info("headless run finished after {} frames ({:.2f} s of game time)",
                      engine::Time::frameCount(), engine::Time::time());
    // AtEnd runs even when an earlier picture failed, so missing frames are still logged; a
    // failure here also skips the autoplay summary.
    if (!screenshots.AtEnd(run) || !picturesWritten) return 3;
    if (player) {
        const char* outcome = player->succeeded()  ? "all completed"
                              : player->finished() ? "STOPPED at a level it could not complete"
                                                   : "STOPPED by --frames";
        fmt::print("autoplay: {} levels, {} shots, {} frames, {:.1f} s of game time: {}\n",
                   player->levelsPlayed(), player->totalShots(), run, engine::Time::time(),
                   outcome);
        if (!player->succeeded()) return 4;
    }
    return 0;
}

}  // namespace

std::filesystem::path FindAssets(const Options& options) {
    // The option is returned unchecked. /proc/self/exe is Linux's link to the running program;
    // when it cannot be read, or has no assets folder beside it, the path built in from the source
    // tree is used.
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets")) return exe.parent_path() / "assets";
    return GAME_SOURCE_ASSETS;
}

int RunGame(const Options& options) {
    // The sweep takes over before an engine is made here and gives its own exit code.
    if (options.aimSweep) return RunAimSweep(options);
    engine::EngineOptions engineOptions;
    engineOptions.assetsRoot = FindAssets(options);
    engine::Engine engine(engineOptions);
    if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
    // Declared after the engine, so the folder is removed before the engine is destroyed.
    std::unique_ptr<FreshDataFolder> freshData;
    // A data folder given by option is used as it is, even by the computer player.
    if (options.autoplay && options.dataDir.empty()) {
        freshData = std::make_unique<FreshDataFolder>();
        if (!freshData->made()) {
            engine::Log::Error("no temporary folder for the computer player's fresh save");
            return 1;
        }
    }
    if (options.startLevel) {
        // Loaded first so that the save's other values are kept; only its level changes, and the
        // change is saved to the data folder chosen above.
        NewGame::PlayData progress = NewGame::PlayData::Load(1);
        progress.levelIndex = *options.startLevel;
        progress.Save();
    }
    // The computer player's lines stay readable among the game's own messages.
    if (options.autoplay) engine::Log::SetConsoleMinimumLevel(engine::LogLevel::Warning);
    // A given seed starts the random numbers alike in each run; otherwise the random device picks
    // one.
    engine::Random::InitState(options.seed.value_or(static_cast<uint64_t>(std::random_device{}())));
    bool headless = options.headless || options.autoplay;
    std::unique_ptr<engine::GameWindow> window;
    if (options.screenSize.size() == 2)
        engine::Screen::SetSize(options.screenSize[0], options.screenSize[1]);
    if (!headless) {
        engine::WindowOptions windowOptions;
        if (options.screenSize.size() == 2) {
            windowOptions.width = options.screenSize[0];
            windowOptions.height = options.screenSize[1];
        }
        if (HasDisplay()) window = engine::GameWindow::Open(windowOptions);
        // No display and a window that failed to open both fall back to a headless run.
        if (!window) {
            if (!HasDisplay()) engine::Log::Info("no display found: running headless");
            headless = true;
        }
    }
    engine::Application::SetHeadless(headless);
    if (!engine::Resources::Exists(options.scene)) {
        engine::Log::Error("there is no scene \"{}\"; the scenes are: {}", options.scene,
                           ShippedScenes());
        return 1;
    }
    if (!engine::SceneLoader::LoadSceneNow(options.scene)) {
        engine::Log::Error("the start scene \"{}\" could not be loaded", options.scene);
        return 1;
    }
    if (!SetUpInput(engine, options)) return 2;
    PrintStateHashes(engine, options);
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
