/*
 * Boots the game and gives static access to its shared objects. Start publishes this component in
 * g_instance, applies the display, input and player settings, then launches the manager's start
 * routine; OnDestroy withdraws it. The accessors give null before Start, after OnDestroy or when
 * the field asked for is not set.
 */
#include "game/Main.h"

#include "analytics/CpiTestKit.h"
#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "game/PlayerSettings.h"
#include "game/ScreenUtility.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/CanvasScaler.h"

ENGINE_REGISTER_COMPONENT(NewGame::Main, engine::Component)

namespace NewGame {

namespace {
engine::Ref<Main> g_instance;
}

void Main::Reflect(engine::Reflector<Main>& r) {
    r.Field("gameManager", &Main::gameManager)
        .Field("canvasScaler", &Main::canvasScaler)
        .Field("cpiTestKit", &Main::cpiTestKit)
        .Field("gameSettings", &Main::gameSettings);
}

Main* Main::instance() {
    return g_instance.get();
}

GameManager* Main::GameManager() {
    Main* m = instance();
    return m ? m->gameManager.get() : nullptr;
}

const GameSettings* Main::GameSettings() {
    Main* m = instance();
    return m ? m->gameSettings.get() : nullptr;
}

Brisquel::HyperCasual::CpiTestKit* Main::CpiTestKit() {
    Main* m = instance();
    return m ? m->cpiTestKit.get() : nullptr;
}

void Main::Start() {
    // Set first, so that the accessors already work for whatever the later steps call.
    g_instance = this;
    engine::Application::SetTargetFrameRate(60);
    engine::Input::SetMultiTouchEnabled(false);
    ScreenUtility::AdjustCameraAndCanvasScaler(nullptr, canvasScaler.get());
    PlayerSettings::Apply();  // the player's sound and motion choices from the last session
    StartGame();
}

void Main::OnDestroy() {
    // The check keeps an older Main from clearing the reference after a newer one has taken its
    // place.
    if (g_instance.get() == this) g_instance.reset();
}

void Main::StartGame() {
    // The namespace is needed because inside this class plain GameManager names the static
    // accessor, not the type.
    NewGame::GameManager* manager = gameManager.get();
    if (!manager) {
        engine::Log::Error("Main \"{}\": no game manager is set; the game cannot start", name());
        return;
    }
    StartRoutine(manager->StartGame());
}

}  // namespace NewGame
