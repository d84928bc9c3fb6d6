/*
 * Answers input queries from the InputState of the current engine's InputSystem, fetched anew on
 * each call. Without a system the answers are neutral: false, zero or a default touch, though
 * multi-touch reads as on. Button names are looked up in a fixed table and axis names are compared
 * in turn; a name found in neither way is reported to the system.
 */
#include "platform/input/Input.h"

#include <array>

#include "platform/core/EngineCore.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {

// Mouse axes are pixels of motion this frame scaled down to a comfortable turning rate.
constexpr float kMouseAxisScale = 0.1f;

// Key::None fills an unused place in keys, so a button can have one key or two without a separate
// count.
struct NamedButton {
    std::string_view name;
    std::array<Key, 2> keys;
    int mouseButton;  // -1 for none
};
constexpr NamedButton kButtons[] = {
    {"Jump", {Key::Space, Key::None}, -1},
    {"Fire1", {Key::LeftControl, Key::None}, 0},
    {"Cancel", {Key::Escape, Key::None}, -1},
};

// Reads never make the system: a read from inside another system's hook must not add one.
const InputState* State() {
    EngineCore* engine = EngineCore::Current();
    InputSystem* system = engine ? engine->FindSystem<InputSystem>() : nullptr;
    return system ? &system->state() : nullptr;
}

void ReportUnknown(std::string_view kind, std::string_view name) {
    EngineCore* engine = EngineCore::Current();
    InputSystem* system = engine ? engine->FindSystem<InputSystem>() : nullptr;
    if (system) system->ReportUnknownName(kind, name);
}

// Names must match exactly: "jump" is reported as unknown.
const NamedButton* FindButton(std::string_view name) {
    for (const NamedButton& b : kButtons)
        if (b.name == name) return &b;
    ReportUnknown("button", name);
    return nullptr;
}

// Held, pressed and released queries share this walk and differ only in the tests passed in. For
// "Fire1" it tests left control, skips Key::None, then tests mouse button 0. Each input is judged
// on its own, so a mouse press counts as "Fire1" going down even while left control is already
// held.
template <class KeyTest, class MouseTest>
bool ButtonTest(std::string_view name, KeyTest keyTest, MouseTest mouseTest) {
    const NamedButton* b = FindButton(name);
    const InputState* s = State();
    if (!b || !s) return false;
    for (Key k : b->keys)
        if (k != Key::None && keyTest(*s, k)) return true;
    return b->mouseButton >= 0 && mouseTest(*s, b->mouseButton);
}

// Easing applies to the key axes only; mouse axes ignore `smoothed`. A motion of 30 pixels reads
// as 3. A known name read without a state gives 0 and is not reported.
float Axis(std::string_view name, bool smoothed) {
    const InputState* s = State();
    int keyAxis = name == "Horizontal" ? 0 : name == "Vertical" ? 1 : -1;
    if (keyAxis >= 0) return s ? (smoothed ? s->smoothedAxis(keyAxis) : s->rawAxis(keyAxis)) : 0.f;
    if (name == "Mouse X") return s ? s->mouseDelta().x * kMouseAxisScale : 0.f;
    if (name == "Mouse Y") return s ? s->mouseDelta().y * kMouseAxisScale : 0.f;
    ReportUnknown("axis", name);
    return 0;
}

math::Vec3 ToVec3(math::Vec2 v) {
    return {v.x, v.y, 0};
}

}  // namespace

bool Input::GetMouseButton(int button) {
    const InputState* s = State();
    return s && s->Button(button);
}
bool Input::GetMouseButtonDown(int button) {
    const InputState* s = State();
    return s && s->ButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputState* s = State();
    return s && s->ButtonUp(button);
}
math::Vec3 Input::mousePosition() {
    const InputState* s = State();
    return s ? ToVec3(s->mousePosition()) : math::Vec3{};
}

int Input::touchCount() {
    const InputState* s = State();
    return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
    const InputState* s = State();
    // The size is cast to int so that a negative index is compared as a signed number.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
    return s->touches()[static_cast<size_t>(index)];
}
bool Input::multiTouchEnabled() {
    const InputState* s = State();
    return s ? s->multiTouchEnabled() : true;
}
// Being a write, this asks for the system with System, where the reads use FindSystem. With no
// engine the setting is dropped.
void Input::SetMultiTouchEnabled(bool enabled) {
    if (EngineCore* engine = EngineCore::Current())
        engine->System<InputSystem>().SetMultiTouchEnabled(enabled);
}

// The primary pointer calls read mouse button 0 and the mouse position, and do not look at the
// touches; they follow a finger only because touches drive that button.
bool Input::PointerHeld() {
    return GetMouseButton(0);
}
bool Input::PointerPressedThisFrame() {
    return GetMouseButtonDown(0);
}
bool Input::PointerReleasedThisFrame() {
    return GetMouseButtonUp(0);
}
math::Vec3 Input::PointerPosition() {
    return mousePosition();
}

float Input::GetAxis(std::string_view name) {
    return Axis(name, true);
}
float Input::GetAxisRaw(std::string_view name) {
    return Axis(name, false);
}

bool Input::GetButton(std::string_view name) {
    return ButtonTest(
        name, [](const InputState& s, Key k) { return s.KeyHeld(k); },
        [](const InputState& s, int b) { return s.Button(b); });
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonTest(
        name, [](const InputState& s, Key k) { return s.KeyPressed(k); },
        [](const InputState& s, int b) { return s.ButtonDown(b); });
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonTest(
        name, [](const InputState& s, Key k) { return s.KeyReleased(k); },
        [](const InputState& s, int b) { return s.ButtonUp(b); });
}

}  // namespace engine
