#pragma once

#include <vector>

#include "math/ColorRGBA.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace NewGame {

class GameManager;
class LevelSelect;
class MenuButton;

/// Fills the completion display, each time it is shown, with what the level just completed
/// earned: its stars lit (the others dimmed), a word of praise (or "NEW BEST!"), the volleys used
/// against the par, and a button that opens the level select.
class LevelCompleteStars : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    std::vector<engine::Ref<engine::Image>> stars;  // left to right, as many as can be earned
    engine::Ref<engine::Text> subtitle;
    engine::Ref<engine::Text> score;
    engine::Ref<MenuButton> levelsButton;
    engine::Ref<LevelSelect> levelSelect;
    math::ColorRGBA earnedStar{1, 1, 1, 1};
    math::ColorRGBA missingStar{0.3f, 0.22f, 0.55f, 0.6f};

    /// The lines shown for a result, from most stars to fewest.
    static const char* PraiseFor(int stars);

    static void Reflect(engine::Reflector<LevelCompleteStars>& r);

protected:
    void Start() override;
    void OnEnable() override;

private:
    void ShowResult();
};

}  // namespace NewGame
