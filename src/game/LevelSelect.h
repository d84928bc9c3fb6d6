#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Vec2.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/RectTransform.h"

namespace engine {
class Text;
}

namespace NewGame {

class GameManager;
class MenuButton;

/// The levels the player has reached, as a page of numbered tiles with the best stars of each;
/// a tap on a tile plays that level (again), the arrows turn the pages, the back button closes
/// the screen. The tiles are made once from a template, as many as a page holds, and refilled
/// for each page.
class LevelSelect : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> screen;  // shown and hidden
    engine::Ref<engine::RectTransform> grid;
    std::shared_ptr<engine::ObjectTemplate> tileTemplate;  // "Number", "Stars/Star0".."Star2"
    engine::Ref<MenuButton> backButton;
    engine::Ref<MenuButton> previousButton;
    engine::Ref<MenuButton> nextButton;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Text> starsText;          // the best stars of every level reached, summed
    engine::Ref<engine::AudioSource> clickSound;  // given to every tile
    int columns = 4;
    int rows = 5;
    math::Vec2 tileSpacing{150, 160};
    math::ColorRGBA tileColor{0.49f, 0.42f, 1, 1};
    math::ColorRGBA furthestTileColor{1, 0.37f, 0.64f, 1};  // the level the progress is at
    math::ColorRGBA earnedStar{1, 1, 1, 1};
    math::ColorRGBA missingStar{0.2f, 0.15f, 0.45f, 0.45f};

    /// Opens on the page of the level in play. `onChosen` runs once a level has been chosen
    /// and handed to the game manager (not when the screen is closed by its back button).
    void Show(std::function<void()> onChosen = {});
    /// Closes the screen without choosing.
    void Back();
    bool IsShowing() const;
    /// Plays `entry` of the level table: closes the screen and hands the choice on.
    void Choose(int entry);

    int Page() const { return page_; }
    int PageCount() const;
    void ShowPage(int page);
    int TilesPerPage() const;
    /// The table entries on the tiles of the page shown, in order.
    const std::vector<int>& ShownEntries() const { return shownEntries_; }
    /// The tile showing the n-th level of the page, or null.
    engine::GameObject* Tile(size_t n) const;

    static constexpr int kMostColumns = 10;
    static constexpr int kMostRows = 10;

    static void Reflect(engine::Reflector<LevelSelect>& r);

protected:
    void Start() override;

private:
    void MakeTiles();
    /// Reads the best stars of every level reached, once each time the screen opens.
    void ReadBestStars();
    void FillTile(engine::GameObject& tile, int entry) const;

    std::vector<engine::Ref<engine::GameObject>> tiles_;
    std::vector<int> shownEntries_;
    std::vector<int> bestStars_;  // by table entry, for the levels reached
    std::function<void()> onChosen_;
    int page_ = 0;
};

}  // namespace NewGame
