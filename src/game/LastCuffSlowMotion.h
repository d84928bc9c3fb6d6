#pragma once

#include "game/CuffApproach.h"
#include "game/SlowMotionCurve.h"
#include "game/SlowTimeSteps.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics2d/PathProbe2D.h"
#include "platform/serialize/ReflectFwd.h"

class RagdollRestraint;

namespace engine {
class Rigidbody2D;
}

namespace NewGame {

class CameraManager;
class GameManager;
class Level;

/// The moment the last cuff of a level is about to be hit: when a ball in flight is foreseen to
/// reach the only cuff still holding, game time slows and the camera eases in on that cuff for
/// about a second, then both ease back. Time slows through the time scale alone: the physics step
/// stays as it is, so the balls fly as they would at full speed, over more frames. Never with
/// reduced motion, never into another level, and a pause in the middle holds it where it is.
class LastCuffSlowMotion : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    /// Taken from the game manager when not set.
    engine::Ref<CameraManager> cameraManager;
    SlowMotionCurve curve;
    /// How often time is halved at its slowest: 2 plays it at a quarter of normal speed.
    int slowHalvings = 2;
    /// Real seconds the slow part lasts at least, from the start of the slowing.
    float holdSeconds = 0.8f;
    /// Real seconds it goes on after the cuff breaks, to watch the character come free.
    float afterBreakSeconds = 0.35f;
    float longestHoldSeconds = 1.6f;
    /// Real seconds after one moment before another may start.
    float restSeconds = 1.5f;
    /// Centre to centre, where a ball touches a cuff.
    float reach = 0.8f;
    /// Seconds of game time before the touch at which the slowing starts.
    float lookAhead = 0.25f;

    static void Reflect(engine::Reflector<LastCuffSlowMotion>& r);

    /// The frame's work, done after every update: looking for the moment, or playing it out.
    void Follow();
    bool IsRunning() const { return running_; }

protected:
    void Start() override;
    void LateUpdate() override { Follow(); }
    void OnDisable() override;

private:
    /// The level's one holding cuff, when a ball is about to reach it.
    RagdollRestraint* CuffAboutToBeHit(Level& level);
    /// Whether a copy of `ball`, flown through the same physics, touches `cuff` within the look
    /// ahead before anything that would push it.
    bool FlightReaches(const engine::Rigidbody2D& ball, const RagdollRestraint& cuff);
    void Begin(Level& level, RagdollRestraint& cuff);
    void Advance();
    /// Normal time and the camera at rest, at once.
    void Finish();

    engine::Ref<Level> level_;
    // The level last looked at: a level built anew (a new level, a retry, an undo's rebuild)
    // starts with no rest left from a moment before it.
    engine::Ref<Level> seenLevel_;
    engine::Ref<RagdollRestraint> cuff_;
    math::Vec3 focus_;
    SlowTimeSteps steps_{2};
    engine::PathProbe2D probe_;
    bool running_ = false;
    bool broken_ = false;
    float elapsed_ = 0;
    float holdEnd_ = 0;
    float resting_ = 0;
};

}  // namespace NewGame
