/*
 * Forwards a click to ShotUndo, or logs a warning under the component's name when none is set.
 */
#include "game/UndoButton.h"

#include "game/ShotUndo.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/PointerEventData.h"

ENGINE_REGISTER_COMPONENT(NewGame::UndoButton, engine::Component)

namespace NewGame {

void UndoButton::Reflect(engine::Reflector<UndoButton>& r) {
    r.Field("shotUndo", &UndoButton::shotUndo);
}

void UndoButton::OnPointerClick(engine::PointerEventData& eventData) {
    eventData.used = true;
    if (ShotUndo* undo = shotUndo.get()) {
        // Only asks for the undo, which runs after the frame; the result is ignored, so a click
        // while no undo is possible does nothing.
        undo->Undo();
    } else {
        engine::Log::Warning("UndoButton \"{}\": no shot undo is set", name());
    }
}

}  // namespace NewGame
