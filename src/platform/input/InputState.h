#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "math/Vec2.h"
#include "platform/input/InputTypes.h"

namespace engine {

/// What changed about the primary pointer while a frame's events were applied.
enum class PointerChange : uint8_t { Press, Move, Release };

/// The state of mouse, fingers and keys for one frame, built from the events queued since the
/// previous one. Edges (pressed or released this frame) come from the events themselves, so a
/// press and a release inside one frame both show.
class InputState {
public:
    static constexpr int kMouseButtons = 3;

    /// Starts a new frame: applies `events` in order, then works out touch phases and axes.
    void Advance(std::span<const InputEvent> events, float unscaledDelta);

    bool Button(int b) const { return Valid(b) && mouse_[b].held; }
    bool ButtonDown(int b) const { return Valid(b) && mouse_[b].down; }
    bool ButtonUp(int b) const { return Valid(b) && mouse_[b].up; }
    math::Vec2 mousePosition() const { return mousePosition_; }
    math::Vec2 mouseDelta() const { return mouseDelta_; }

    bool KeyHeld(engine::Key k) const { return keys_[Index(k)].held; }
    bool KeyPressed(engine::Key k) const { return keys_[Index(k)].down; }
    bool KeyReleased(engine::Key k) const { return keys_[Index(k)].up; }

    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    /// Eased key axis value, moved once per frame towards the keys' direction.
    float smoothedAxis(int axis) const { return smoothed_[static_cast<size_t>(axis)]; }
    /// Raw key axis: 0 Horizontal (right minus left), 1 Vertical (up minus down).
    float rawAxis(int axis) const;

    /// Told about every press, move and release of the primary pointer (recording uses it).
    std::function<void(PointerChange, math::Vec2)> onPointerChange;

private:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct Finger {
        int64_t deviceId = 0;
        int fingerId = 0;
        math::Vec2 position, framePosition;
        bool began = false, ended = false, canceled = false;
    };

    static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
    static size_t Index(engine::Key k) { return static_cast<size_t>(k); }

    void StartFrame();
    void Apply(const InputEvent& e);
    void MouseButton(int b, bool pressed, math::Vec2 position);
    void MouseMove(math::Vec2 position, math::Vec2 delta);
    void FingerDown(int64_t deviceId, math::Vec2 position);
    void FingerMove(int64_t deviceId, math::Vec2 position);
    void FingerEnd(int64_t deviceId, math::Vec2 position, bool canceled, bool usePosition);
    void SetKey(engine::Key k, bool pressed);
    void ReleaseAll();
    Finger* FindLiveFinger(int64_t deviceId);
    int FreeFingerId() const;
    void BuildTouches();
    void EaseAxes(float dt);

    std::array<ButtonState, kMouseButtons> mouse_{};
    math::Vec2 mousePosition_, mouseDelta_;
    std::array<ButtonState, static_cast<size_t>(Key::Count)> keys_{};
    std::vector<Finger> fingers_;  // in order of arrival
    std::vector<Touch> touches_;
    std::optional<int64_t> primaryFinger_;  // the finger that drives mouse button 0
    bool multiTouch_ = true;
    std::array<float, 2> smoothed_{};
};

}  // namespace engine
