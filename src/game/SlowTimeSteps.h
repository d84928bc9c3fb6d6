#pragma once

namespace NewGame {

/// Slow time in halvings (1, 1/2, 1/4, ...) that change only where a whole number of normal
/// frames of game time has gone by. Every frame's game time is then exact in binary, and every
/// moment a frame of normal time would have seen is seen by a slow frame too: each physics step
/// falls between the same frame updates as at full speed, and once time is normal again the
/// frames fall on the game times they would have had, only later.
class SlowTimeSteps {
public:
    /// `halvings`: how often time is halved at its slowest (2: a quarter of normal speed).
    explicit SlowTimeSteps(int halvings) : halvings_(halvings > 0 ? halvings : 0) {}

    /// From normal time, at a whole frame.
    void Restart();
    /// Notes a frame that ran at `scale` of normal time (0 for a paused one).
    void Ran(float scale) { framesRun_ += scale; }
    /// The scale for the next frame, as near to `slowness` (0 normal, 1 slowest) as the steps
    /// allow: the scale in use is kept until a whole frame of normal time has run.
    float Next(float slowness);
    bool AtWholeFrame() const;
    float Scale() const { return scale_; }

private:
    int halvings_;
    double framesRun_ = 0;  // in frames of normal time; sums of halvings stay exact
    float scale_ = 1;
};

}  // namespace NewGame
