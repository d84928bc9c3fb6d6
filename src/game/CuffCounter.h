#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/Text.h"

class RagdollRestraint;

namespace NewGame {

class GameManager;
class Level;

/// A small readout of the level in play: its number in the table ("LEVEL 4") and how many of
/// its cuffs still hold out of how many it has ("2/3"). The texts change only when the numbers
/// do.
class CuffCounter : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> cuffsText;

    static void Reflect(engine::Reflector<CuffCounter>& r);

    void Start() override;
    void LateUpdate() override;

    /// The numbers shown now; zero before a level is in play.
    int LevelNumber() const { return levelNumber_; }
    int CuffsLeft() const { return left_; }
    int CuffsInLevel() const { return static_cast<int>(cuffs_.size()); }

private:
    void follow(Level* level);
    void show();

    engine::Ref<Level> level_;
    std::vector<engine::Ref<RagdollRestraint>> cuffs_;
    int levelNumber_ = 0;
    int left_ = 0;
    int shownLevel_ = -1;
    int shownLeft_ = -1;
    int shownTotal_ = -1;
};

}  // namespace NewGame
