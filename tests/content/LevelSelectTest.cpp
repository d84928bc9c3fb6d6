// Stars and the level select in the shipped game scene, played through the engine's input: the
// completion display rates the volleys used against the level's par and keeps the best in the
// settings store; the level select, reached from the pause menu and from the completion display,
// lists the levels reached with their best stars and plays any of them again, and playing an old
// level never moves the saved progress back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/CpiTestKit.h"
#include "analytics/CpiTestKitSaveData.h"
#include "content/PlayedGame.h"
#include "game/AllClearedScreen.h"
#include "game/BestResults.h"
#include "game/GameSettings.h"
#include "game/LevelCompleteStars.h"
#include "game/LevelSelect.h"
#include "game/PauseMenu.h"
#include "platform/core/Time.h"
#include "platform/physicshash/StateHash.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace NewGame;

namespace {

const std::string kCard = "Canvas/LevelSelect/Screen/Card/";

class Stars : public content_test::PlayedGame {
protected:
    void Play(int savedIndex) {
        StartGame(savedIndex);
        select_ = Find("Canvas/LevelSelect")->GetComponent<LevelSelect>();
        menu_ = Find("Canvas/PauseMenu")->GetComponent<PauseMenu>();
        display_ = Find("Canvas/LevelComplete")->GetComponent<LevelCompleteStars>();
        ASSERT_NE(select_, nullptr);
        ASSERT_NE(menu_, nullptr);
        ASSERT_NE(display_, nullptr);
        Frames(5);
    }
    // The shipped table, as the game plays it (also before the game starts).
    static const LevelTable& Table() { return *Resources::Load<LevelTable>("levels/table.json"); }
    static std::string Guid(int entry) {
        return Table().levelMetaDataList[static_cast<size_t>(entry)].guid;
    }
    static std::string NameOfEntry(int entry) {
        return Table().LoadTemplate(entry)->gameObject()->name();
    }
    bool DisplayShown() const { return display_->gameObject()->activeInHierarchy(); }
    int SavedIndex() const {
        PlayData::WaitForSaves();
        return PlayData::Load(1).levelIndex;
    }
    // Level ends the analytics kit has counted.
    int LevelEndsReported() const {
        std::string error;
        auto kit = Brisquel::HyperCasual::CpiTestKitSaveData::FromJson(
            Settings::GetString(Brisquel::HyperCasual::CpiTestKit::kSaveDataKey), error);
        return kit ? kit->levelIndex : -1;
    }
    void PressEscape() {
        input().KeyDown(Key::Escape);
        Frames(1);
        input().KeyUp(Key::Escape);
        Frames(1);
    }
    void OpenFromThePauseMenu() {
        Tap(CentreOf("Canvas/PauseButton"));
        ASSERT_TRUE(menu_->IsPaused());
        Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Levels"));
        ASSERT_TRUE(select_->IsShowing());
    }
    // Taps the tile of a level on the page shown.
    void TapLevel(int entry) {
        const std::vector<int>& shown = select_->ShownEntries();
        auto at = std::find(shown.begin(), shown.end(), entry);
        ASSERT_NE(at, shown.end()) << "entry " << entry << " is not on the page";
        GameObject* tile = select_->Tile(static_cast<size_t>(at - shown.begin()));
        Tap(CentreOf(kCard + "Grid/" + tile->name()));
    }
    // The stars a tile shows lit, read from its pictures.
    int TileStars(int entry) const {
        const std::vector<int>& shown = select_->ShownEntries();
        auto at = std::find(shown.begin(), shown.end(), entry);
        if (at == shown.end()) return -1;
        GameObject* tile = select_->Tile(static_cast<size_t>(at - shown.begin()));
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            Transform* star = tile->transform()->Find("Stars/Star" + std::to_string(i));
            lit += star->gameObject()->GetComponent<Image>()->GetColor() == select_->earnedStar;
        }
        return lit;
    }
    // The completion display's stars, lit ('*') or dimmed ('.').
    std::string DisplayStars() const {
        std::string shown;
        for (const auto& star : display_->stars)
            shown += star->GetColor() == display_->earnedStar ? '*' : '.';
        return shown;
    }
    std::string DisplayText(const char* child) const {
        return Find(std::string("Canvas/LevelComplete/") + child)->GetComponent<Text>()->text;
    }
    void FramesUntilDisplay() {
        for (int i = 0; i < 60 * 5 && !DisplayShown(); ++i) Frames(1);
        ASSERT_TRUE(DisplayShown());
    }
    // Completes the level in play and runs until the next level is in play.
    void CompleteAndGoOn() {
        manager_->ForceLevelComplete();
        const GameSettings* s = Main::GameSettings();
        FramesUntilNewLevel(
            static_cast<int>((s->LevelCompleteDelay() + s->LevelCompleteDuration()) * 60 + 30));
    }
    void WaitForTheBalls() {
        for (int i = 0;
             i < 60 * 20 && (cannon()->MagazineQueue().empty() || cannon()->IsShooting()); ++i)
            Frames(1);
        ASSERT_FALSE(cannon()->MagazineQueue().empty());
    }
    void FireAVolley() {
        WaitForTheBalls();
        input().PointerDown(AimPoint());
        Frames(3);
        input().PointerUp(AimPoint());
        Frames(2);
        ASSERT_TRUE(cannon()->IsShooting());
    }

    LevelSelect* select_ = nullptr;
    PauseMenu* menu_ = nullptr;
    LevelCompleteStars* display_ = nullptr;
};

TEST_F(Stars, TheCompletionDisplayRatesTheVolleysFiredAgainstTheParAndKeepsTheBest) {
    Play(2);
    FireAVolley();
    Tap(AimPoint());   // let go while the volley still flies: no volley of its own
    FireAVolley();     // with whatever came back of the first
    level()->par = 1;  // two volleys against par 1: two stars
    manager_->ForceLevelComplete();
    FramesUntilDisplay();
    EXPECT_EQ(DisplayStars(), "**.");
    EXPECT_EQ(DisplayText("Subtitle"), "GREAT SHOT!");
    EXPECT_EQ(DisplayText("Score"), "2 VOLLEYS  ·  PAR 1");
    EXPECT_EQ(BestResults::Get(Guid(2)), (BestResult{2, 2}));
    EXPECT_EQ(Settings::GetString(BestResults::KeyFor(Guid(2))), R"({"volleys":2,"stars":2})");

    FramesUntilNewLevel(60 * 5);
    EXPECT_EQ(manager_->GetPlayData().levelIndex, 3);
    EXPECT_EQ(SavedIndex(), 3) << "the progress file moves on as ever";
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}

TEST_F(Stars, ALevelChosenFromThePauseMenuIsPlayedAgainAndTheProgressStays) {
    BestResults::Record(Guid(1), {3, 2});
    Settings::SetString(BestResults::KeyFor(Guid(0)), "not a result");
    Play(5);
    int endsBefore = LevelEndsReported();
    OpenFromThePauseMenu();
    EXPECT_EQ(select_->ShownEntries(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(TileStars(1), 2);
    EXPECT_EQ(TileStars(0), 0) << "an unreadable best shows no stars";
    EXPECT_EQ(log_.Count(LogLevel::Warning, BestResults::KeyFor(Guid(0))), 1) << log_.Dump();
    EXPECT_EQ(TileStars(5), 0);

    Ref<Level> before(level());
    TapLevel(1);
    FramesUntilNewLevel(10);
    EXPECT_FALSE(before) << "the level that was in play is gone";
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(1));
    EXPECT_TRUE(manager_->IsReplaying());
    EXPECT_FALSE(select_->IsShowing());
    EXPECT_FALSE(menu_->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.f);
    Frames(2);
    EXPECT_EQ(Find("Canvas/LevelCounter/Level")->GetComponent<Text>()->text, "LEVEL 2");
    EXPECT_EQ(SavedIndex(), 5) << "the replay is saved as the progress it had";
    EXPECT_EQ(std::filesystem::file_size(data_ / PlayData::kFileName),
              4 + std::string(R"({"dataVersion":1,"levelIndex":5})").size())
        << "the progress file holds what it always held";

    // Completed without a volley: three stars, better than the two before.
    manager_->ForceLevelComplete();
    FramesUntilDisplay();
    EXPECT_EQ(DisplayStars(), "***");
    EXPECT_EQ(DisplayText("Subtitle"), "NEW BEST!");
    FramesUntilNewLevel(60 * 5);
    EXPECT_EQ(BestResults::Get(Guid(1)), (BestResult{0, 3}));
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(5)) << "back to the furthest level";
    EXPECT_FALSE(manager_->IsReplaying());
    EXPECT_EQ(manager_->GetPlayData().levelIndex, 5);
    EXPECT_EQ(SavedIndex(), 5);
    EXPECT_EQ(LevelEndsReported(), endsBefore + 1) << "a replay's end is reported as any other";
}

// Opened from the completion display, the select holds the loop and the finished level stands
// still behind it; the level just completed for the first time counts as done there, and the one
// it unlocks is listed.
class FromTheDisplay : public Stars, public ::testing::WithParamInterface<bool> {};

TEST_P(FromTheDisplay, TheSelectHoldsTheLoopAndListsTheLevelJustUnlocked) {
    const bool choose = GetParam();
    Play(3);
    manager_->ForceLevelComplete();
    FramesUntilDisplay();
    Frames(90);  // the button pops in after the title
    Tap(CentreOf("Canvas/LevelComplete/Levels"));
    ASSERT_TRUE(select_->IsShowing());
    EXPECT_EQ(select_->ShownEntries(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(TileStars(3), 3) << "the level just completed, at once";
    Ref<Level> finished(level());
    Frames(60 * 8);
    EXPECT_EQ(level(), finished.get()) << "no level loads while the select is open";
    EXPECT_TRUE(DisplayShown());
    const uint64_t held = physics::StateHash();
    Frames(60);
    EXPECT_EQ(physics::StateHash(), held) << "the finished level holds still behind the select";

    if (choose) {
        TapLevel(0);
    } else {
        Tap(CentreOf(kCard + "Back"));
    }
    EXPECT_FALSE(select_->IsShowing());
    FramesUntilNewLevel(10);
    ASSERT_NE(level(), finished.get());
    EXPECT_EQ(manager_->GetPlayData().levelIndex, 4) << "the completed level counts";
    EXPECT_EQ(SavedIndex(), 4);
    EXPECT_EQ(manager_->IsReplaying(), choose);
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(choose ? 0 : 4));
}

INSTANTIATE_TEST_SUITE_P(, FromTheDisplay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "ChoosingALevel" : "GoingBack";
                         });

TEST_F(Stars, AReplayRetriedOrFailedIsPlayedAgainAsTheReplay) {
    Play(4);
    OpenFromThePauseMenu();
    TapLevel(0);
    FramesUntilNewLevel(10);
    ASSERT_TRUE(manager_->IsReplaying());

    Tap(CentreOf("Canvas/RetryButton"));
    FramesUntilNewLevel(10);
    EXPECT_TRUE(manager_->IsReplaying());
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(0));

    level()->ForceFailed();
    FramesUntilNewLevel(static_cast<int>(Main::GameSettings()->LevelFailedDuration() * 60) + 30);
    EXPECT_TRUE(manager_->IsReplaying());
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(0));
    EXPECT_EQ(SavedIndex(), 4);
}

TEST_F(Stars, ReplayingAnEarlierLevelOnTheLastOfTheTableNeitherCelebratesNorMovesOn) {
    const int last = Resources::Load<LevelTable>("levels/table.json")->Count() - 1;
    Play(last);
    AllClearedScreen* allCleared = manager_->GetAllClearedScreen();
    OpenFromThePauseMenu();
    TapLevel(last - 3);  // on the page the select opens at, beside the level in play
    FramesUntilNewLevel(10);
    CompleteAndGoOn();
    EXPECT_FALSE(allCleared->IsShowing());
    EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(last));
    EXPECT_EQ(SavedIndex(), last);

    manager_->ForceLevelComplete();  // the last level itself, for the first time
    for (int i = 0; i < 60 * 5 && !allCleared->IsShowing(); ++i) Frames(1);
    EXPECT_TRUE(allCleared->IsShowing());
    EXPECT_EQ(SavedIndex(), last + 1);
}

TEST_F(Stars, OnlyLevelsReachedArePlayedAndTheFurthestIsNoReplay) {
    struct Case {
        int entry;
        bool reloads;
        bool replay;
    };
    // Refused ones change nothing; the furthest level chosen ends a replay.
    const Case cases[] = {{6, false, false}, {-1, false, false}, {40, false, false},
                          {4, true, true},   {0, true, true},    {5, true, false}};
    Play(5);
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        log_.Clear();
        Ref<Level> before(level());
        manager_->PlayLevel(c.entry);
        FramesUntilNewLevel(10);
        EXPECT_EQ(level() != before.get(), c.reloads);
        EXPECT_EQ(manager_->IsReplaying(), c.replay);
        EXPECT_EQ(log_.Count(LogLevel::Warning), c.reloads ? 0 : 1) << log_.Dump();
        if (c.reloads) {
            EXPECT_EQ(level()->gameObject()->name(), NameOfEntry(c.entry));
        }
        EXPECT_EQ(manager_->GetPlayData().levelIndex, 5);
    }
}

TEST_F(Stars, EscapeStepsBackOutOfTheSelectBeforeItResumes) {
    Play(2);
    OpenFromThePauseMenu();
    PressEscape();
    EXPECT_FALSE(select_->IsShowing());
    EXPECT_TRUE(menu_->IsPaused()) << "back on the pause panel";
    EXPECT_TRUE(menu_->panel->activeInHierarchy());
    PressEscape();
    EXPECT_FALSE(menu_->IsPaused());
    EXPECT_EQ(manager_->PlayingLevelIndex(), 2);
}

// A table of thirty levels, every one reached: two pages, turned by the arrows.
class ThirtyLevels : public Stars {
protected:
    void SetUp() override {
        table_ = Resources::Load<LevelTable>("levels/table.json");
        ASSERT_NE(table_, nullptr);
        // Exactly thirty, whatever the shipped table holds: its first levels again, as new ones.
        auto& entries = table_->levelMetaDataList;
        const size_t shipped = entries.size();
        ASSERT_GE(shipped, 1u);
        for (size_t i = shipped; i < 30; ++i) {
            LevelTable::LevelMetaData entry = entries[i % shipped];
            entry.guid = "extra-level-" + std::to_string(i);
            entries.push_back(entry);
        }
        entries.resize(30);
        ASSERT_EQ(table_->Count(), 30);
    }
    bool Shown(const char* child) const { return Find(kCard + child)->activeSelf(); }
    std::string PageText() const { return Find(kCard + "Page")->GetComponent<Text>()->text; }

    std::shared_ptr<LevelTable> table_;  // held, so that the game plays this one
};

TEST_F(ThirtyLevels, AreListedOnTwoPagesThatTheArrowsTurn) {
    BestResults::Record(table_->levelMetaDataList[23].guid, {1, 3});
    Play(40);  // past the end of the table once: all thirty are reached
    OpenFromThePauseMenu();
    EXPECT_EQ(select_->PageCount(), 2);
    EXPECT_EQ(select_->Page(), 0) << "the page of the level in play, entry 10";
    EXPECT_EQ(select_->ShownEntries().size(), 20u);
    EXPECT_EQ(PageText(), "1 / 2");
    EXPECT_FALSE(Shown("Previous"));
    ASSERT_TRUE(Shown("Next"));

    // Every tile lies on the card, clear of the others and of the buttons.
    auto rectOf = [](GameObject* o) { return o->GetComponent<RectTransform>()->GetWorldCorners(); };
    auto card = rectOf(Find("Canvas/LevelSelect/Screen/Card"));
    auto back = rectOf(Find(kCard + "Back"));
    std::vector<std::array<Vec3, 4>> tiles;
    for (size_t n = 0; n < 20; ++n) tiles.push_back(rectOf(select_->Tile(n)));
    for (size_t a = 0; a < tiles.size(); ++a) {
        EXPECT_GE(tiles[a][0].x, card[0].x);
        EXPECT_LE(tiles[a][2].x, card[2].x);
        EXPECT_GT(tiles[a][0].y, back[2].y) << "tile " << a << " above the back button";
        EXPECT_LE(tiles[a][2].y, card[2].y);
        for (size_t b = a + 1; b < tiles.size(); ++b) {
            bool apart = tiles[a][2].x <= tiles[b][0].x || tiles[b][2].x <= tiles[a][0].x ||
                         tiles[a][2].y <= tiles[b][0].y || tiles[b][2].y <= tiles[a][0].y;
            EXPECT_TRUE(apart) << "tiles " << a << " and " << b;
        }
    }

    Tap(CentreOf(kCard + "Next"));
    EXPECT_EQ(select_->Page(), 1);
    EXPECT_EQ(select_->ShownEntries().front(), 20);
    EXPECT_EQ(select_->ShownEntries().size(), 10u);
    EXPECT_EQ(PageText(), "2 / 2");
    EXPECT_TRUE(Shown("Previous"));
    EXPECT_FALSE(Shown("Next"));
    EXPECT_EQ(TileStars(23), 3);

    Tap(CentreOf(kCard + "Previous"));
    EXPECT_EQ(select_->Page(), 0);
    Tap(CentreOf(kCard + "Next"));
    TapLevel(23);
    FramesUntilNewLevel(10);
    EXPECT_TRUE(manager_->IsReplaying());
    EXPECT_EQ(manager_->PlayingLevelIndex(), 23);
    EXPECT_EQ(SavedIndex(), 40);
}

}  // namespace
