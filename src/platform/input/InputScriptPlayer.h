#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "math/Vec2.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputTypes.h"

namespace engine {

/// Turns a script into input events, frame by frame. Actions due in the same frame come out in
/// the order the script lists them; a drag glides one step per frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);

    /// Appends the events of the next frame; `elapsedSeconds` is the unscaled time since the
    /// script started, this frame included.
    void EmitFrame(double elapsedSeconds, std::vector<InputEvent>& out);
    bool finished() const;

private:
    struct Glide {
        int pointer;
        math::Vec2 from, to;
        bool inFrames;
        int64_t startFrame, frames;
        double startSeconds, seconds;
    };

    void Run(const ScriptedAction& a, double elapsedSeconds, std::vector<InputEvent>& out);
    void Move(int pointer, math::Vec2 to, std::vector<InputEvent>& out);
    /// Moves the pointer one step along `g`; true once it has arrived.
    bool StepGlide(const Glide& g, double elapsedSeconds, std::vector<InputEvent>& out);
    void StepGlides(double elapsedSeconds, std::vector<InputEvent>& out);
    math::Vec2& PositionOf(int pointer) { return positions_[pointer]; }

    InputScript script_;
    std::vector<size_t> byFrame_, bySeconds_;  // indices into the actions, each in time order
    size_t nextFrame_ = 0, nextSeconds_ = 0;
    std::vector<Glide> glides_;
    std::map<int, math::Vec2> positions_;  // where each pointer was last put
    int64_t frame_ = 0;
};

}  // namespace engine
