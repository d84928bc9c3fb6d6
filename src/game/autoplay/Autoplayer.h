#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/AutoplayReport.h"
#include "math/Vec2.h"
#include "platform/core/Ref.h"

namespace engine {
class InputSystem;
}
class Flipper;
class PipeCannon;

namespace NewGame {

class Level;

/// How long the autoplayer may spend on one level before it gives up on it.
struct AutoplayLimits {
    int levels = 0;  // levels to complete; 0: one pass through the level table
    int maxShotsPerLevel = 40;
    double maxSecondsPerLevel = 400;  // game time from the level's load to its completion
    /// Every shot aims this far across the cannon's cone (0 its low edge, 1 its high) instead
    /// of searching; for measuring which aims clear a level.
    std::optional<float> coneFraction = std::nullopt;
};

/// Plays the running game as a player would, through the pointer only: it presses, drags to an
/// aim point inside the cannon's cone, releases, waits until the balls have settled and the
/// magazine is loaded again, and picks its next aim from what the earlier shots came to (a
/// search over the cone that starts towards the restraints and closes in on the nearest misses).
/// Between shots it holds the screen for a moment whenever a ball comes down onto a flipper
/// paddle, so that the paddles bat it back up.
/// Call BeforeFrame() between frames: it reads the game as the last frame left it and queues
/// the pointer input of the next one.
class Autoplayer {
public:
    explicit Autoplayer(engine::InputSystem& input, AutoplayLimits limits = {});
    ~Autoplayer();

    void BeforeFrame();
    /// Every wanted level is completed, or one could not be.
    bool finished() const { return finished_; }
    bool succeeded() const { return finished_ && failures_ == 0; }
    /// The reports of the latest levels, oldest first (at most kKeptReports of them).
    const std::deque<AutoplayLevelReport>& reports() const { return reports_; }
    static constexpr size_t kKeptReports = 256;
    int levelsPlayed() const { return levelsPlayed_; }
    int totalShots() const { return totalShots_; }
    /// Called once per level as it is completed or given up.
    std::function<void(const AutoplayLevelReport&)> onLevelDone;

    /// One line for the level: index, name, shots, game seconds, result (and the aims tried
    /// when it was given up).
    static std::string Describe(const AutoplayLevelReport& report);

private:
    enum class Phase : uint8_t { WaitForLevel, WaitForMagazine, Aiming, Volley, Done };
    struct PointerStep {
        enum class Kind : uint8_t { Press, Move, Release } kind;
        math::Vec2 at;
    };

    void StartLevel(Level& level);
    void FinishLevel(bool completed, std::string reason);
    void Fail(std::string reason);
    void Keep(AutoplayLevelReport report);
    /// Presses the all-cleared screen's button while it shows; true while it shows.
    bool CloseAllClearedScreen(double now);
    void AwaitMagazine(double now);
    void SendPointerStep(double now);
    void AwaitVolley(double now);
    void WatchBalls();
    void FlipForFallingBalls();
    bool BallOverPaddles() const;
    bool MagazineReady();
    void StartShot();
    std::vector<math::Vec2> HoldingRestraints() const;
    int BrokenRestraints() const;

    engine::InputSystem& input_;
    AutoplayLimits limits_;
    Phase phase_ = Phase::WaitForLevel;
    engine::Ref<Level> level_;
    engine::Ref<PipeCannon> cannon_;
    engine::Ref<Flipper> flipper_;
    int flipFrames_ = 0;  // > 0: holding the paddles up; < 0: waiting before the next flip
    AutoplayLevelReport current_;
    std::deque<AutoplayLevelReport> reports_;  // bounded, so that long runs stay flat
    std::deque<PointerStep> steps_;
    std::optional<math::Vec2> lastAimPoint_;
    double levelStart_ = 0;
    double phaseStart_ = 0;
    double calmSince_ = -1;
    double allClearedSince_ = -1;
    bool sawVolley_ = false;
    bool pointerHeld_ = false;
    int brokenBefore_ = 0;
    int levelsPlayed_ = 0;
    int totalShots_ = 0;
    int failures_ = 0;
    bool finished_ = false;
};

}  // namespace NewGame
