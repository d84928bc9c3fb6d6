#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "math/Vec2.h"

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen as seen this frame. Positions are in pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;  // small, reused once the finger is gone
    math::Vec2 position;
    math::Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// The keys the axes and buttons read. Layout-independent: W is the key where W sits on a US board.
enum class Key : uint8_t {
    None,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    Space,
    Escape,
    Return,
    LeftShift,
    LeftControl,
    Count
};

/// The pointer that stands for a mouse rather than a finger in injected and scripted input.
inline constexpr int kMousePointer = -1;

/// One raw input happening, queued until the start of the next frame.
struct InputEvent {
    enum class Kind : uint8_t {
        MouseDown,
        MouseUp,
        MouseMove,  // position is absolute; delta carries relative motion
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        KeyDown,
        KeyUp,
        ReleaseAll,  // focus lost: everything held is let go
    };
    Kind kind = Kind::MouseMove;
    int64_t id = 0;  // mouse button (0 left, 1 right, 2 middle) or the device's finger id
    math::Vec2 position;
    math::Vec2 delta;
    Key key = Key::None;

    /// A press, move or release of `pointer` (kMousePointer or a finger number) at `at`.
    static InputEvent Pointer(int pointer, Kind mouseKind, Kind fingerKind, math::Vec2 at) {
        InputEvent e;
        bool mouse = pointer == kMousePointer;
        e.kind = mouse ? mouseKind : fingerKind;
        e.id = mouse ? 0 : pointer;
        e.position = at;
        return e;
    }
};

/// "Space", "Left", "W", ...: the names scripts use for keys.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
