#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

class PipeCannon;

namespace NewGame {

class GameManager;
class Level;
class TutorialHand;

/// Teaches the first shot: on the first level of a fresh save (saved index 0) the tutorial
/// hand shows a press, a drag into the cannon's cone and a release, from the moment the cannon
/// holds balls until the player fires it. It steps aside while the player holds the screen.
class FirstShotTutorial : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<TutorialHand> hand;

    /// The demonstration is showing.
    bool IsShowing() const { return showing_; }

    static void Reflect(engine::Reflector<FirstShotTutorial>& r);

protected:
    void Update() override;

private:
    void StartLevel(Level* level);
    void Show(const PipeCannon& cannon);
    void Hide();

    engine::Ref<Level> level_;
    engine::Ref<PipeCannon> cannon_;
    bool wanted_ = false;  // this level still waits for its first shot
    bool showing_ = false;
};

}  // namespace NewGame
