#pragma once

namespace engine {

/// The mouse pointer's capture for looking around: a scene that steers by mouse motion asks for
/// it; the window holds the pointer while it has focus and lets it go on Escape. Headless runs
/// have no pointer to hold.
class Cursor {
public:
    static void SetCaptureWanted(bool wanted);
    static bool captureWanted();
    /// Whether the pointer is to be held now (the window holds it while it is focused).
    static bool captureHeld();
};

}  // namespace engine
