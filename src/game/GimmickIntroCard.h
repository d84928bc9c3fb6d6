#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
class Text;
}

namespace NewGame {

class GameManager;
class Level;

/// Introduces each kind of gimmick the first time the player meets it: a one-line card
/// ("Bumpers throw balls away") shown for a few seconds when a level with a kind not seen
/// before starts, one card after another when a level brings several. The kinds seen are kept
/// in the settings store, so a card is shown once per player.
class GimmickIntroCard : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> card;  // shown and hidden
    engine::Ref<engine::Text> label;
    float showSeconds = 3.5f;  // of game time, so a pause holds the card

    /// The line now showing, or empty.
    const std::string& Showing() const { return showing_; }

    static constexpr const char* kSeenKey = "NewGame.GimmickIntroCard.Seen";

    static void Reflect(engine::Reflector<GimmickIntroCard>& r);

protected:
    void Start() override;
    void Update() override;

private:
    void StartLevel(Level* level);
    void ShowNext();
    bool Seen(const char* key) const;
    void MarkSeen(const char* key);

    engine::Ref<Level> level_;
    std::deque<size_t> waiting_;  // kinds to introduce, by their place in the list of kinds
    std::string showing_;
    float shownFor_ = 0;
    std::string seen_;  // the stored list: ",NormalBumper,Trampoline,"
};

}  // namespace NewGame
