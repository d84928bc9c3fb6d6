// A new player's first minutes: the tutorial hand shows how to shoot on the first level of a
// fresh save until the first shot, and each kind of gimmick is introduced by a one-line card
// the first time it is met, once per player.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/PlayedGame.h"
#include "game/FirstShotTutorial.h"
#include "game/GimmickIntroCard.h"
#include "game/TutorialHand.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"

using namespace engine;
using namespace NewGame;

namespace {

class Onboarding : public content_test::PlayedGame {
protected:
    TutorialHand* hand() const { return Find("Canvas/TutorialHand")->GetComponent<TutorialHand>(); }
    bool HandShown() const { return hand()->gameObject()->activeInHierarchy(); }
    GimmickIntroCard* card() const {
        return Find("Canvas/GimmickCard")->GetComponent<GimmickIntroCard>();
    }
    bool CardShown() const { return card()->card->activeInHierarchy(); }
};

TEST_F(Onboarding, OnAFreshSaveTheHandShowsHoldDragAndReleaseUntilTheFirstShot) {
    StartGame(0, true, /*fresh=*/true);
    for (int i = 0; i < 120 && cannon()->MagazineQueue().empty(); ++i) Frames(1);
    Frames(1);
    ASSERT_TRUE(HandShown()) << "shown once the cannon holds balls";
    std::set<std::pair<float, float>> places;
    std::set<const Sprite*> pictures;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        ASSERT_TRUE(HandShown());
        Vec3 at = hand()->transform()->position();
        places.insert({at.x, at.y});
        pictures.insert(hand()->HandImage()->sprite().get());
    }
    EXPECT_GT(places.size(), 20u) << "it drags";
    EXPECT_EQ(pictures.size(), 2u) << "finger pressed and lifted";

    // It steps aside while the player holds the screen, and is gone for good after the shot.
    input().PointerDown(AimPoint());
    Frames(3);
    EXPECT_FALSE(HandShown());
    input().PointerUp(AimPoint());
    Frames(2);
    ASSERT_TRUE(cannon()->IsShooting());
    for (int i = 0; i < 60 * 8; ++i) {
        Frames(1);
        ASSERT_FALSE(HandShown()) << "frame " << i << " after the first shot";
    }
}

TEST_F(Onboarding, NoHandOnOtherLevelsOrOnTheFirstLevelPlayedAgain) {
    const int count = Resources::Load<LevelTable>("levels/table.json")->Count();
    for (int savedIndex : {1, count}) {
        SCOPED_TRACE("saved index " + std::to_string(savedIndex));
        Relaunch();
        StartGame(savedIndex);
        bool shown = false;
        for (int i = 0; i < 180; ++i) {
            Frames(1);
            shown = shown || HandShown();
        }
        EXPECT_FALSE(shown);
    }
}

TEST_F(Onboarding, EachNewKindOfGimmickGetsItsCardOnceInTurn) {
    const int mixed = IndexOf("levels/Level08.json");  // bumpers, arrows and a trampoline
    StartGame(mixed);
    std::vector<std::string> lines;
    int framesShown = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        if (CardShown()) {
            ++framesShown;
            if (lines.empty() || lines.back() != card()->Showing())
                lines.push_back(card()->Showing());
        }
        Frames(1);
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Bumpers throw balls away", "Arrows speed balls along",
                                        "Trampolines bounce balls up high"}));
    EXPECT_NEAR(framesShown, 3 * 3.5 * 60, 3) << "each for its seconds";
    EXPECT_FALSE(CardShown());

    // Seen once, never again: not in this level, nor in another level with a kind already met.
    for (const char* path : {"levels/Level08.json", "levels/Level03.json"}) {
        SCOPED_TRACE(path);
        Relaunch();
        StartGame(IndexOf(path));
        bool shown = false;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            shown = shown || CardShown();
        }
        EXPECT_FALSE(shown);
    }
    EXPECT_EQ(Settings::GetString(GimmickIntroCard::kSeenKey),
              ",NormalBumper,AcceleratorField,Trampoline,");
}

TEST_F(Onboarding, ALevelWithoutGimmicksShowsNoCard) {
    StartGame(IndexOf("levels/Level01.json"));
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_FALSE(CardShown());
    }
}

}  // namespace
