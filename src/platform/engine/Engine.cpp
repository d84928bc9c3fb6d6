#include "platform/engine/Engine.h"

#include "BuildPaths.h"

#include "platform/attribution/AttributionService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physicshash/StateHashLog.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/ResourceCache.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace engine {

Engine::Engine(const EngineOptions& options) {
    // State behind the façades; these have no frame hooks.
    AddSystem<ApplicationState>().headless = options.headless;
    AddSystem<ScreenState>();
    AddSystem<RandomState>();
    AddSystem<ResourceCache>().root =
        options.assetsRoot.empty() ? std::filesystem::path(GAME_SOURCE_ASSETS) : options.assetsRoot;
    AddSystem<FileFaults>();
    AddSystem<FileWriter>();  // after the faults it consults, so it ends before them
    AddSystem<DataFolderState>();
    AddSystem<SettingsState>();
    AddSystem<AttributionState>();
    // The frame's systems, in the order their hooks run within each pass of the frame: input
    // first, tweens after the routines, the user interface before the scene is drawn, the 2D
    // world stepped before the 3D one, the hash of their state taken after both.
    AddSystem<InputSystem>();
    AddSystem<tween::TweenSystem>();
    AddSystem<UiSystem>();
    AddSystem<Physics2DWorld>();
    AddSystem<AudioSystem>();
    AddSystem<RenderSystem>();
    AddSystem<Physics3DWorld>();
    AddSystem<StateHashLog>();
}

Engine::~Engine() {
    Shutdown();
}

}  // namespace engine
