#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

class PipeCannon;

namespace NewGame {

class GameManager;
class Level;

/// Takes back the last volley: the level is built again as its attempt began and the attempt's
/// recorded frames run again, as fast as they go and with nothing drawn or heard, up to the
/// moment before the press that aimed that volley. The game is deterministic, so the level comes
/// back exactly as it was then. The progress file and the analytics see none of it: the level
/// is neither saved nor reported as started again. Shows its button while an undo is possible.
class ShotUndo : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> button;  // shown exactly while CanUndo

    /// A volley of this attempt can be taken back now: the level is being played, the game is
    /// not paused and no undo is under way.
    bool CanUndo() const;
    /// Takes back the last volley at the end of this frame (at once between frames); false when
    /// it cannot now.
    bool Undo();
    /// An undo has been asked for and has not finished.
    bool Undoing() const { return pending_ || catchingUp_; }

    /// How the last undo went: the frames it ran again and the real time they took.
    struct CatchUp {
        int64_t frames = 0;
        double seconds = 0;
    };
    const CatchUp& lastCatchUp() const { return lastCatchUp_; }

    static void Reflect(engine::Reflector<ShotUndo>& r);

protected:
    void LateUpdate() override;

private:
    void FollowLevel(Level* level);
    void RunUndo();
    void ShowButton();

    engine::Ref<Level> level_;
    engine::Ref<PipeCannon> cannon_;
    bool wasShooting_ = false;
    bool pending_ = false;
    bool catchingUp_ = false;
    CatchUp lastCatchUp_;
};

}  // namespace NewGame
