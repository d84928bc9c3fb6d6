/*
 * Creates the analytics kit from its template on Start, unless a loaded scene already holds one.
 * The check lets several scenes each carry a launcher without a second kit counting the same play
 * time.
 */
#include "analytics/CpiTestKitLauncher.h"

#include "analytics/CpiTestKit.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"

namespace Brisquel::HyperCasual {

namespace {

bool AnyKitLoaded(engine::SceneManager& scenes) {
    for (engine::Scene* scene : scenes.Loaded()) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            if (scene->root(i)->GetComponentInChildren<CpiTestKit>()) return true;
        }
    }
    return false;
}

}  // namespace

void CpiTestKitLauncher::Start() {
    engine::SceneManager& scenes = engine::Engine::Current()->Scenes();
    if (AnyKitLoaded(scenes)) return;
    auto kitTemplate = engine::Resources::Load<engine::ObjectTemplate>(kKitTemplate);
    // Without the template the game carries on with no kit; the error in the log is the only sign.
    if (!kitTemplate) {
        engine::Log::Error("CpiTestKitLauncher: the kit template {} could not be loaded.",
                           kKitTemplate);
        return;
    }
    engine::GameObject* kit = engine::Instantiate(*kitTemplate);
    // Otherwise the kit would be destroyed with its scene, along with any events still queued.
    if (kit) scenes.DontDestroyOnLoad(kit);
}

}  // namespace Brisquel::HyperCasual

ENGINE_REGISTER_COMPONENT(Brisquel::HyperCasual::CpiTestKitLauncher, engine::Component)
