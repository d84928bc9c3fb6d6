/*
 * Runs a paged level picker on a fixed pool of tiles. Start clamps the grid size, wires the
 * buttons and makes the tiles. Show reads the best stars and calls ShowPage, which refills the
 * pool and lists the table entries on view in shownEntries_. A tap finds its entry in that list
 * and passes it to Choose, which closes the screen, has the manager play the level and runs the
 * callback given to Show.
 */
#include "game/LevelSelect.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "game/BestResults.h"
#include "game/GameManager.h"
#include "game/MenuButton.h"
#include "game/StarRating.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

ENGINE_REGISTER_COMPONENT(NewGame::LevelSelect, engine::Component)

namespace NewGame {

namespace {

// Gives null both when nothing lies at `path` and when the object there has no T, so a template
// may leave parts out.
template <class T>
T* FindBelow(engine::GameObject& tile, const std::string& path) {
    engine::Transform* t = tile.transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void LevelSelect::Reflect(engine::Reflector<LevelSelect>& r) {
    r.Field("gameManager", &LevelSelect::gameManager)
        .Field("screen", &LevelSelect::screen)
        .Field("grid", &LevelSelect::grid)
        .Field("tileTemplate", &LevelSelect::tileTemplate)
        .Field("backButton", &LevelSelect::backButton)
        .Field("previousButton", &LevelSelect::previousButton)
        .Field("nextButton", &LevelSelect::nextButton)
        .Field("pageText", &LevelSelect::pageText)
        .Field("starsText", &LevelSelect::starsText)
        .Field("clickSound", &LevelSelect::clickSound)
        .Field("columns", &LevelSelect::columns)
        .Field("rows", &LevelSelect::rows)
        .Field("tileSpacing", &LevelSelect::tileSpacing)
        .Field("tileColor", &LevelSelect::tileColor)
        .Field("furthestTileColor", &LevelSelect::furthestTileColor)
        .Field("earnedStar", &LevelSelect::earnedStar)
        .Field("missingStar", &LevelSelect::missingStar);
}

void LevelSelect::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(gameManager), "gameManager")
        .Note(static_cast<bool>(screen), "screen")
        .Note(static_cast<bool>(grid), "grid")
        .Note(tileTemplate != nullptr, "tileTemplate")
        .Note(static_cast<bool>(backButton), "backButton");
    if (!missing.empty())
        engine::Log::Warning("LevelSelect \"{}\": no {}; it does not open", name(),
                             missing.names());
    // A page the screen can hold; also keeps columns x rows far from overflowing.
    columns = std::clamp(columns, 1, kMostColumns);
    rows = std::clamp(rows, 1, kMostRows);
    // The buttons call back through a reference, so a screen destroyed first is never called.
    engine::Ref<LevelSelect> self(this);
    // Skips a button that is not set. `self` is captured by reference because bind is used only
    // while Start runs; the stored onClick takes its own copy, since it outlives this call.
    auto bind = [&self](const engine::Ref<MenuButton>& button, auto action) {
        if (MenuButton* b = button.get())
            b->onClick = [self, action] {
                if (LevelSelect* s = self.get()) action(*s);
            };
    };
    bind(backButton, [](LevelSelect& s) { s.Back(); });
    // The page asked for may be out of range here and in the next handler; ShowPage clamps it.
    bind(previousButton, [](LevelSelect& s) { s.ShowPage(s.page_ - 1); });
    bind(nextButton, [](LevelSelect& s) { s.ShowPage(s.page_ + 1); });
    // Has to follow the clamps above, because MakeTiles divides by `columns` and a zero would be
    // undefined behaviour.
    MakeTiles();
    if (engine::GameObject* s = screen.get()) s->SetActive(false);
}

void LevelSelect::MakeTiles() {
    engine::RectTransform* area = grid.get();
    if (!area || !tileTemplate) return;
    engine::Ref<LevelSelect> self(this);
    // The middle of the grid in tile units, so that the tiles are centred on the anchor. With 4
    // columns it is 1.5, and a spacing of 150 puts the columns at -225, -75, 75 and 225. With 5
    // rows it is 2, and a spacing of 160 puts row 0 at +320, as rows run downwards.
    float midColumn = static_cast<float>(columns - 1) / 2;
    float midRow = static_cast<float>(rows - 1) / 2;
    for (int n = 0; n < TilesPerPage(); ++n) {
        engine::GameObject* tile = engine::Instantiate(*tileTemplate, area->transform());
        if (!tile) return;
        tile->SetName(fmt::format("Tile{}", n));
        if (auto* rect = tile->GetComponent<engine::RectTransform>()) {
            float column = static_cast<float>(n % columns), row = static_cast<float>(n / columns);
            rect->SetAnchoredPosition(
                {(column - midColumn) * tileSpacing.x, (midRow - row) * tileSpacing.y});
        }
        if (auto* button = tile->GetComponent<MenuButton>()) {
            button->clickSound = clickSound;
            // Keeps the tile's number and not a table entry, because the entry changes with the
            // page; it is looked up at the moment of the tap. The bounds check ignores a number
            // the current page does not fill.
            button->onClick = [self, n] {
                LevelSelect* s = self.get();
                if (s && static_cast<size_t>(n) < s->shownEntries_.size())
                    s->Choose(s->shownEntries_[static_cast<size_t>(n)]);
            };
        }
        // Stays hidden until ShowPage has an entry for it.
        tile->SetActive(false);
        tiles_.emplace_back(tile);
    }
}

int LevelSelect::TilesPerPage() const {
    return std::clamp(columns, 1, kMostColumns) * std::clamp(rows, 1, kMostRows);
}

int LevelSelect::PageCount() const {
    const GameManager* manager = gameManager.get();
    int reached = manager ? manager->ReachedLevelCount() : 0;
    // Rounds up: with 20 tiles a page, 20 levels need one page and 21 need two. Even with no level
    // reached there is one page, which keeps the clamp range in ShowPage valid.
    return std::max(1, (reached + TilesPerPage() - 1) / TilesPerPage());
}

void LevelSelect::Show(std::function<void()> onChosen) {
    GameManager* manager = gameManager.get();
    engine::GameObject* s = screen.get();
    // The pool is empty before Start has run, or when the grid or template is not set; the screen
    // then stays closed.
    if (!manager || !s || tiles_.empty()) return;
    onChosen_ = std::move(onChosen);
    s->SetActive(true);
    // Opens on the page of the level being replayed, else of the furthest level reached.
    int playing = manager->FurthestEntry();
    if (manager->IsReplaying()) playing = manager->PlayingLevelIndex();
    // Has to come before ShowPage, because FillTile takes the stars from bestStars_.
    ReadBestStars();
    // A negative entry falls back to the first page. Entry 45 with 20 tiles a page opens page 2,
    // the third one.
    ShowPage(std::max(playing, 0) / TilesPerPage());
}

void LevelSelect::ReadBestStars() {
    // Used without a null check: Show, the only caller, has already made sure the manager is
    // there.
    const GameManager* manager = gameManager.get();
    int reached = manager->ReachedLevelCount();
    bestStars_.assign(static_cast<size_t>(reached), 0);
    int earned = 0;
    for (int entry = 0; entry < reached; ++entry) {
        std::optional<BestResult> best = BestResults::Get(manager->GuidOf(entry));
        // A level without a kept result counts as 0 stars but still adds to the total it is
        // measured against.
        bestStars_[static_cast<size_t>(entry)] = best ? best->stars : 0;
        earned += best ? best->stars : 0;
    }
    if (engine::Text* t = starsText.get())
        t->text = fmt::format("★ {} / {}", earned, reached * kMaxStars);
}

void LevelSelect::ShowPage(int page) {
    const GameManager* manager = gameManager.get();
    if (!manager) return;
    page_ = std::clamp(page, 0, PageCount() - 1);
    int reached = manager->ReachedLevelCount();
    int first = page_ * TilesPerPage();
    shownEntries_.clear();
    for (size_t n = 0; n < tiles_.size(); ++n) {
        engine::GameObject* tile = tiles_[n].get();
        if (!tile) continue;
        int entry = first + static_cast<int>(n);
        // With 23 levels reached and 20 tiles a page, page 1 starts at entry 20, so tiles 0 to 2
        // are filled and the rest are hidden.
        bool listed = entry < reached;
        tile->SetActive(listed);
        if (!listed) continue;
        shownEntries_.push_back(entry);
        FillTile(*tile, entry);
    }
    int pages = PageCount();
    // Each arrow is hidden where there is no page to turn to, so a single page shows neither.
    if (MenuButton* b = previousButton.get()) b->gameObject()->SetActive(page_ > 0);
    if (MenuButton* b = nextButton.get()) b->gameObject()->SetActive(page_ < pages - 1);
    if (engine::Text* t = pageText.get())
        t->text = pages > 1 ? fmt::format("{} / {}", page_ + 1, pages) : std::string();
}

// The caller must have checked the manager, as ShowPage does; it is dereferenced here unchecked.
void LevelSelect::FillTile(engine::GameObject& tile, int entry) const {
    const GameManager* manager = gameManager.get();
    // Entries count from 0 and the player's numbers from 1.
    if (auto* number = FindBelow<engine::Text>(tile, "Number"))
        number->text = std::to_string(entry + 1);
    if (auto* back = tile.GetComponent<engine::Image>())
        back->SetColor(entry == manager->FurthestEntry() ? furthestTileColor : tileColor);
    size_t at = static_cast<size_t>(entry);
    // ShowPage can be called without Show, so bestStars_ may be empty or shorter than the levels
    // reached; an entry beyond it shows no stars.
    int stars = at < bestStars_.size() ? bestStars_[at] : 0;
    for (int i = 0; i < kMaxStars; ++i)
        if (auto* star = FindBelow<engine::Image>(tile, fmt::format("Stars/Star{}", i)))
            star->SetColor(i < stars ? earnedStar : missingStar);
}

engine::GameObject* LevelSelect::Tile(size_t n) const {
    return n < tiles_.size() ? tiles_[n].get() : nullptr;
}

void LevelSelect::Back() {
    if (engine::GameObject* s = screen.get()) s->SetActive(false);
    // Drops the callback, so that closing the screen never runs it and whatever it captured is
    // released.
    onChosen_ = nullptr;
}

bool LevelSelect::IsShowing() const {
    const engine::GameObject* s = screen.get();
    return s && s->activeSelf();
}

void LevelSelect::Choose(int entry) {
    if (!IsShowing()) return;  // a second tap in the same frame as the first
    // Taken out before Back, which would otherwise clear it.
    std::function<void()> chosen = std::move(onChosen_);
    Back();
    if (GameManager* manager = gameManager.get()) manager->PlayLevel(entry);
    // Runs last, after the level has been handed over. As the callback is held in a local, it may
    // call Show again and set a new one.
    if (chosen) chosen();
}

}  // namespace NewGame
