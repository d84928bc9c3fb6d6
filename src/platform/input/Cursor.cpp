/*
 * Passes capture requests to the input system's PointerCapture and reads its state back. With no
 * current engine or no input system, requests are dropped and both queries answer false.
 */
#include "platform/input/Cursor.h"

#include "platform/core/EngineCore.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {
PointerCapture* Capture() {
    EngineCore* engine = EngineCore::Current();
    InputSystem* system = engine ? engine->FindSystem<InputSystem>() : nullptr;
    return system ? &system->pointerCapture() : nullptr;
}
}  // namespace

void Cursor::SetCaptureWanted(bool wanted) {
    if (PointerCapture* c = Capture()) c->SetWanted(wanted);
}

bool Cursor::captureWanted() {
    PointerCapture* c = Capture();
    return c && c->wanted();
}

bool Cursor::captureHeld() {
    PointerCapture* c = Capture();
    return c && c->held();
}

}  // namespace engine
