/*
 * Turns a frame's input events into state that can be queried: held buttons and keys with their
 * down and up edges, touches, and smoothed axes. Advance clears what belonged to the last frame,
 * applies the events in order, then derives the touches and axes from the result. One finger at a
 * time, the primary one, also drives the mouse position and button 0, so touch input reaches
 * onPointerChange by the same path as the mouse.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Key axes ease towards their target at this many units per second, and snap through zero when
// the direction flips, so a change of direction feels immediate.
constexpr float kAxisSensitivity = 3.f;
constexpr float kAxisGravity = 3.f;

// Returns the target itself once it is within one step, so the value neither overshoots nor
// jitters around it.
float MoveTowards(float value, float target, float step) {
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

void InputState::Advance(std::span<const InputEvent> events, float unscaledDelta) {
    StartFrame();
    for (const InputEvent& e : events) Apply(e);
    BuildTouches();
    // A negative frame length counts as 0, which would otherwise push the axes away from their
    // targets.
    EaseAxes(std::max(0.f, unscaledDelta));
}

void InputState::StartFrame() {
    for (ButtonState& b : mouse_) b.down = b.up = false;
    for (ButtonState& k : keys_) k.down = k.up = false;
    mouseDelta_ = {};
    // Fingers that ended stay listed for the rest of their frame, so that BuildTouches can report
    // the end, and are dropped here at the start of the next.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    for (Finger& f : fingers_) {
        f.began = false;
        f.framePosition = f.position;
    }
}

void InputState::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseDown:
            MouseButton(static_cast<int>(e.id), true, e.position);
            break;
        case K::MouseUp:
            MouseButton(static_cast<int>(e.id), false, e.position);
            break;
        case K::MouseMove:
            MouseMove(e.position, e.delta);
            break;
        case K::FingerDown:
            FingerDown(e.id, e.position);
            break;
        case K::FingerMove:
            FingerMove(e.id, e.position);
            break;
        case K::FingerUp:
            FingerEnd(e.id, e.position, false, true);
            break;
        case K::FingerCancel:
            FingerEnd(e.id, e.position, true, false);
            break;
        case K::KeyDown:
            SetKey(e.key, true);
            break;
        case K::KeyUp:
            SetKey(e.key, false);
            break;
        case K::ReleaseAll:
            ReleaseAll();
            break;
    }
}

void InputState::MouseButton(int b, bool pressed, math::Vec2 position) {
    if (!Valid(b)) return;
    // The pointer moves before the button changes, so the press or release is reported at its own
    // position and the jump counts towards the frame's delta.
    if (position != mousePosition_) MouseMove(position, position - mousePosition_);
    ButtonState& s = mouse_[static_cast<size_t>(b)];
    if (s.held == pressed) return;  // a repeated press or a stray release has no edge
    // down and up are separate flags that last until the next StartFrame, so a press and release
    // within one frame leaves both set and held false.
    s.held = pressed;
    (pressed ? s.down : s.up) = true;
    if (b == 0 && onPointerChange)
        onPointerChange(pressed ? PointerChange::Press : PointerChange::Release, mousePosition_);
}

void InputState::MouseMove(math::Vec2 position, math::Vec2 delta) {
    mousePosition_ = position;
    mouseDelta_ += delta;
    if (mouse_[0].held && onPointerChange) onPointerChange(PointerChange::Move, position);
}

// Skips ended fingers, so a device id that comes back within the same frame is treated as a new
// finger.
InputState::Finger* InputState::FindLiveFinger(int64_t deviceId) {
    for (Finger& f : fingers_)
        if (f.deviceId == deviceId && !f.ended) return &f;
    return nullptr;
}

// Gives the lowest number not in use: with 0 and 2 taken it returns 1. Fingers that ended this
// frame still count as using theirs, so no two touches in a frame share a number.
int InputState::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                [id](const Finger& f) { return f.fingerId == id; });
        if (!used) return id;
    }
}

void InputState::FingerDown(int64_t deviceId, math::Vec2 position) {
    // A second press of a finger that is already down is treated as a move.
    if (FindLiveFinger(deviceId)) return FingerMove(deviceId, position);
    bool anyLive =
        std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ended; });
    if (!multiTouch_ && anyLive) return;  // with multi-touch off, later fingers are not seen
    Finger f;
    f.deviceId = deviceId;
    f.fingerId = FreeFingerId();
    f.position = f.framePosition = position;
    f.began = true;
    fingers_.push_back(f);
    // Only a new press can become primary. When the primary finger lifts while others stay down,
    // none of them takes over, and the next finger to land does.
    if (!primaryFinger_) {
        primaryFinger_ = deviceId;
        MouseButton(0, true, position);
    }
}

void InputState::FingerMove(int64_t deviceId, math::Vec2 position) {
    Finger* f = FindLiveFinger(deviceId);
    if (!f) return;
    f->position = position;
    if (primaryFinger_ == deviceId) MouseMove(position, position - mousePosition_);
}

void InputState::FingerEnd(int64_t deviceId, math::Vec2 position, bool canceled, bool usePosition) {
    Finger* f = FindLiveFinger(deviceId);
    if (!f) return;
    // A cancel passes usePosition as false, so the finger ends at its last known position.
    if (usePosition) f->position = position;
    f->ended = true;
    f->canceled = canceled;
    if (primaryFinger_ == deviceId) {
        primaryFinger_.reset();
        MouseButton(0, false, f->position);
    }
}

void InputState::SetKey(engine::Key k, bool pressed) {
    if (k == Key::None || k >= Key::Count) return;
    ButtonState& s = keys_[Index(k)];
    if (s.held == pressed) return;
    s.held = pressed;
    (pressed ? s.down : s.up) = true;
}

void InputState::ReleaseAll() {
    std::vector<int64_t> live;
    for (const Finger& f : fingers_)
        if (!f.ended) live.push_back(f.deviceId);
    // Ending the primary finger also releases button 0, and the loop over the buttons then finds
    // it up and adds no second edge.
    for (int64_t id : live) FingerEnd(id, {}, true, false);
    for (int b = 0; b < kMouseButtons; ++b) MouseButton(b, false, mousePosition_);
    for (size_t k = 1; k < keys_.size(); ++k) SetKey(static_cast<engine::Key>(k), false);
}

void InputState::BuildTouches() {
    touches_.clear();
    for (const Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        t.deltaPosition = f.position - f.framePosition;
        // The end outranks the beginning, so a finger that lands and lifts within one frame is
        // reported only as ended. One that lands and then moves is reported as begun, with the
        // movement in deltaPosition.
        if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else if (f.began) {
            t.phase = TouchPhase::Began;
        } else {
            t.phase = f.position != f.framePosition ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches_.push_back(t);
    }
}

float InputState::rawAxis(int axis) const {
    auto held = [this](engine::Key a, engine::Key b) { return KeyHeld(a) || KeyHeld(b); };
    // Opposite keys held together cancel to 0, and two keys for the same direction still count as
    // 1.
    if (axis == 0) return float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A));
    return float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S));
}

void InputState::EaseAxes(float dt) {
    for (int axis = 0; axis < 2; ++axis) {
        float& value = smoothed_[static_cast<size_t>(axis)];
        float target = rawAxis(axis);
        // At 0.6 with the opposite key held, the value drops to 0 and then moves on in the same
        // call, reaching -0.3 after 0.1 s. With no key held the target is 0, so it eases back
        // without the snap.
        if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
        value = MoveTowards(value, target, (target != 0 ? kAxisSensitivity : kAxisGravity) * dt);
    }
}

}  // namespace engine
