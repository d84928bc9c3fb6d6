#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/Vec2.h"
#include "platform/input/InputTypes.h"

namespace engine {

/// One timed step of scripted input. Times count from the frame the script starts in: `frame`
/// 0 is that frame; `seconds` is unscaled time since just before it.
struct ScriptedAction {
    enum class Type : uint8_t { Press, Drag, Release, KeyDown, KeyUp };

    Type type = Type::Press;
    bool atFrame = true;  // when false, `seconds` says when
    int64_t frame = 0;
    double seconds = 0;
    int pointer = kMousePointer;         // the mouse, or a finger number
    std::optional<math::Vec2> position;  // press and drag: required; release: optional
    // A drag glides from the pointer's position to `position` over this long (0: one jump).
    bool durationInFrames = true;
    int64_t durationFrames = 0;
    double durationSeconds = 0;
    Key key = Key::None;
};

/// Where a script file comes from decides how strictly its build is checked.
enum class InputScriptKind : uint8_t {
    Script,     // written by hand: a "build" field is optional, but must match when present
    Recording,  // recorded by a session: must name this very build
};

/// A list of timed presses, drags and releases in screen pixels (origin bottom-left), as written
/// by hand for tests or recorded from a session. The JSON form is either a bare list of actions or
/// {"format": "pointer-input", "version": 1, "build": "...", "screen": [w, h], "actions": [...]};
/// an action is {"frame": 10 | "time": 0.5, "type": "press" | "drag" | "release" | "keydown" |
/// "keyup", "x": .., "y": .., "finger": n, "frames": n | "seconds": s, "key": "Space"}.
class InputScript {
public:
    /// Reads a script; nothing, with `error` saying what and where, when it is malformed or from
    /// another build.
    static std::optional<InputScript> Parse(std::string_view json, InputScriptKind kind,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, InputScriptKind kind,
                                           std::string& error);

    /// The JSON form, stamped with this build's version.
    std::string ToJson() const;
    /// Writes the JSON form through a temporary file, so a crash never leaves half a file.
    bool Save(const std::filesystem::path& file, std::string& error) const;

    std::vector<ScriptedAction> actions;
    std::string build;  // the build that recorded it, if any
    struct ScreenSize {
        int width = 0, height = 0;
    };
    std::optional<ScreenSize> screen;  // the screen size it was recorded at, if known
};

}  // namespace engine
