/*
 * Keeps the reduced-motion wish in ApplicationState: reading it without an engine or without that
 * state gives false, while setting it goes through EngineCore::Require.
 */
#include "platform/runtime/Accessibility.h"

#include "platform/core/EngineCore.h"
#include "platform/runtime/Application.h"

namespace engine {

bool Accessibility::ReducedMotion() {
    EngineCore* engine = EngineCore::Current();
    ApplicationState* state = engine ? engine->FindSystem<ApplicationState>() : nullptr;
    return state && state->reducedMotion;
}

void Accessibility::SetReducedMotion(bool reduced) {
    EngineCore::Require("Accessibility").System<ApplicationState>().reducedMotion = reduced;
}

}  // namespace engine
