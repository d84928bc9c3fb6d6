/*
 * Plays the pointing hand's taps and drags and checks its sprite, pivot, position and visibility
 * along the way. The fixture builds the hand inactive under a canvas from a JSON template, so a
 * test that sees it shown knows that playing switched the object on. Frames moves time forward by
 * sixtieths of a second, and the checks are placed a few frames to either side of a change.
 */
#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "game/TutorialHand.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;
using NewGame::TutorialHand;

namespace {

class Hand : public testing_support::EngineTest {
protected:
    Hand() {
        Resources::SetRoot(TEST_DATA_DIR);
        auto tpl = ObjectTemplate::FromJson(
            Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Hand", "active": false,
              "components": [{"type": "RectTransform"}, {"type": "Image"},
                {"type": "TutorialHand", "image": "Hand", "tapSprite1": "ui/hand_up.json",
                 "tapSprite2": "ui/hand_down.json", "dragSprite": "ui/hand_up.json"}]}]})"),
            "test/hand.json");
        // The template leaves the hand inactive, so the search has to include inactive objects.
        hand_ = Instantiate(*tpl)->GetComponentInChildren<TutorialHand>(true);
    }
    std::string Picture() const { return hand_->HandImage()->sprite()->assetPath(); }
    bool Shown() const { return hand_->gameObject()->activeSelf(); }
    TutorialHand* hand_;
};

}  // namespace

TEST_F(Hand, OneTapPressesAfterATenthAndHidesItselfLater) {
    int pressed = 0;
    hand_->PlayTapOnce({200, 300}, [&] { ++pressed; });
    EXPECT_TRUE(Shown());
    // The pivot tells the gestures apart: {0.1, 0.5} for a tap, {0.45, 0.9} for a drag.
    EXPECT_EQ(hand_->GetComponent<RectTransform>()->pivot(), (Vec2{0.1f, 0.5f}));
    Frames(3);  // 0.05 s
    EXPECT_EQ(Picture(), "ui/hand_up.json");
    EXPECT_EQ(pressed, 0);
    Frames(6);  // 0.15 s
    EXPECT_EQ(Picture(), "ui/hand_down.json");
    EXPECT_EQ(pressed, 1);
    Frames(15);  // 0.4 s
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(hand_->IsPlaying());
}

TEST_F(Hand, ATapReplacesADragAndStopOnlyHidesWhenIdle) {
    hand_->PlayDrag({0, 0}, {100, 100});
    EXPECT_EQ(hand_->GetComponent<RectTransform>()->pivot(), (Vec2{0.45f, 0.9f}));
    Frames(10);
    hand_->PlayTap({50, 60});
    EXPECT_EQ(hand_->GetComponent<RectTransform>()->pivot(), (Vec2{0.1f, 0.5f}));
    // 40 frames are about 0.67 s, which falls in the pressed half of the loop.
    Frames(40);  // tap loop: 0.5 s up, 0.5 s down
    EXPECT_LT(Vec3::Distance(hand_->transform()->position(), {50, 60, 0}), 1e-3f)
        << "the drag is gone";
    EXPECT_EQ(Picture(), "ui/hand_down.json");
    EXPECT_TRUE(hand_->IsPlaying());
    hand_->Stop();
    EXPECT_FALSE(Shown());
    hand_->Stop();
    EXPECT_FALSE(Shown());
}
