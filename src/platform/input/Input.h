#pragma once

#include <string_view>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/input/InputTypes.h"

namespace engine {

/// What the player is doing with mouse, fingers and keys, as of the start of this frame.
/// Positions are in pixels of the drawable area with the origin at the bottom left.
/// Touches also drive mouse button 0, so the "primary pointer" is the mouse or the first finger.
class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// (x, y, 0) in pixels.
    static math::Vec3 mousePosition();

    static int touchCount();
    /// The touch at `index` (0 .. touchCount() - 1); a default touch when out of range.
    static Touch GetTouch(int index);
    /// When off (the default is on) only the first finger is seen.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // The primary pointer: the mouse's left button or the first finger.
    static bool PointerHeld();
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static math::Vec3 PointerPosition();

    /// "Horizontal" and "Vertical" (arrow keys and WASD, eased), "Mouse X" and "Mouse Y"
    /// (mouse motion this frame). An unknown name logs an error once and reads 0.
    static float GetAxis(std::string_view name);
    /// The same without easing: -1, 0 or 1 for key axes.
    static float GetAxisRaw(std::string_view name);
    /// Named buttons: "Jump" (space), "Fire1" (left mouse, left control), "Cancel" (Escape).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

}  // namespace engine
