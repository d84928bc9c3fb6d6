/*
 * Checks how UI rectangles are placed from anchors, pivot, offset and size, and how this relates
 * to world positions, which are screen pixels. The fixture's canvas is laid out for 1080 by 1920,
 * and its scaler turns canvas units into pixels when the screen has another size. Tests build
 * rectangles with Child, passing both anchors, the pivot, the anchored position and the size
 * delta. Some then resize the screen or change the parent and read the layout again.
 */
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"
#include "support/NearVectors.h"

using namespace engine;

namespace {

constexpr float kTolerance = 1e-3f;

using RectTransformTest = testing_support::UiTest;
using testing_support::ExpectNear;

TEST_F(RectTransformTest, WorldPositionsAreScreenPixelsFromTheBottomLeft) {
    RectTransform* corner =
        Child(canvasObject_->transform(), "Corner", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50});
    ExpectNear(corner->transform()->position(), {0, 0, 0}, kTolerance);
    RectTransform* topRight = Child(canvasObject_->transform(), "TopRight", {1, 1}, {1, 1}, {1, 1},
                                    {-10, -20}, {100, 50});
    // Corner 0 is the bottom left and corner 2 the top right. The anchor at (1080, 1920) moved by
    // (-10, -20) gives (1070, 1900), and taking off the size gives (970, 1850).
    auto c = topRight->GetWorldCorners();
    ExpectNear(c[2], {1070, 1900, 0}, kTolerance);
    ExpectNear(c[0], {970, 1850, 0}, kTolerance);
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentSize) {
    // With anchors apart, the size delta is added to the stretch between them: 1080 - 40 = 1040
    // wide, and half of 1920 less 40 = 920 high. Centred, that leaves 20 units on each side.
    RectTransform* panel = Child(canvasObject_->transform(), "Panel", {0, 0}, {1, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {-40, -40});
    EXPECT_NEAR(panel->rect().width, 1040, kTolerance);
    EXPECT_NEAR(panel->rect().height, 920, kTolerance);
    RectTransform* child =
        Child(panel->transform(), "Child", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 100});
    ExpectNear(child->transform()->position(), {540, 960 - 20 - 10, 0}, kTolerance);
    // The screen widens (the canvas keeps its height): the parent stretches, the child keeps its
    // anchored place.
    scaler_->matchWidthOrHeight = 1;
    Screen::SetSize(2160, 1920);
    engine_->RunFrames(1);
    EXPECT_NEAR(panel->rect().width, 2120, 1e-2f);
    EXPECT_NEAR(child->transform()->position().x, 1080, 1e-2f);
    EXPECT_EQ(child->anchoredPosition(), Vec2(0, -10));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPositionAndBack) {
    RectTransform* hand = Child(canvasObject_->transform(), "Hand", {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {0, 0}, {100, 100});
    hand->SetPivot({0.1f, 0.5f});
    hand->transform()->SetPosition({300, 400, 0});
    EXPECT_NEAR(hand->anchoredPosition().x, 300 - 540, kTolerance);
    EXPECT_NEAR(hand->anchoredPosition().y, 400 - 960, kTolerance);
    auto corners = hand->GetWorldCorners();
    ExpectNear(corners[0], {300 - 10, 400 - 50, 0}, kTolerance);  // the pivot sits on the point
    hand->SetAnchoredPosition({0, 0});
    ExpectNear(hand->transform()->position(), {540, 960, 0}, kTolerance);
    // With the pivot a tenth of the way in, the rectangle runs from x = 530 to 630. 625 is inside
    // and 525 outside, while a centred pivot would give the opposite answers.
    EXPECT_TRUE(hand->ContainsScreenPoint({540 + 85, 960}));
    EXPECT_FALSE(hand->ContainsScreenPoint({540 - 15, 960}));
}

TEST_F(RectTransformTest, ScalerChangesSizesButNotScreenPositions) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // Match 0 uses the width ratio and 1 the height ratio. At 0.5 the ratios 2160 / 1080 = 2 and
    // 960 / 1920 = 0.5 cancel out to 1, as in a geometric mean; a plain average would give 1.25.
    const Case cases[] = {{1080, 1920, 0, 1},
                          {540, 960, 0, 0.5f},
                          {1080, 960, 0, 1},
                          {1080, 960, 1, 0.5f},
                          {2160, 960, 0.5f, 1}};
    for (const Case& c : cases) {
        scaler_->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler_->ScaleFor(c.w, c.h), c.scale, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    // The loop leaves the match at 0.5, so it is set again before the layout is tested.
    scaler_->matchWidthOrHeight = 0;
    RectTransform* box =
        Child(canvasObject_->transform(), "Box", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    Screen::SetSize(540, 960);
    engine_->RunFrames(1);
    EXPECT_NEAR(canvas_->scaleFactor(), 0.5f, 1e-5f);
    ExpectNear(box->transform()->position(), {50, 50, 0},
               kTolerance);  // 100 canvas units at half scale
    auto c = box->GetWorldCorners();
    // The 200 units cover 100 pixels at half scale, while the size delta below stays in canvas
    // units and does not change.
    EXPECT_NEAR(c[2].x - c[0].x, 100, kTolerance);
    EXPECT_EQ(box->sizeDelta(), Vec2(200, 200));
}

TEST_F(RectTransformTest, NativeSizeUsesThePicturesPixels) {
    auto tex = std::make_shared<Texture>(64, 32);
    auto* image = Child(canvasObject_->transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f},
                        {0.5f, 0.5f}, {}, {10, 10})
                      ->gameObject()
                      ->AddComponent<Image>();
    // The sprite is a 48 by 20 part of a 64 by 32 texture, so the size checked below shows that
    // the sprite's own rectangle counts and not the whole texture.
    image->SetSprite(std::make_shared<Sprite>(tex, Rect{0, 0, 48, 20}));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vec2(48, 20));
}

}  // namespace

// A stretched child lays itself out in whatever rectangle its parent has now: after a move to
// another parent, and after the parent's rectangle is replaced by a new one.
TEST_F(RectTransformTest, AChildFollowsItsParentsRectangleOfTheMoment) {
    RectTransform* wide = Child(canvasObject_->transform(), "Wide", {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {0, 0}, {600, 300});
    RectTransform* narrow = Child(canvasObject_->transform(), "Narrow", {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Fully stretched with no size delta, it has exactly its parent's size, so its width tells
    // which rectangle it is using. No frame runs before the reads, so the layout must be current
    // when asked for.
    RectTransform* fill =
        Child(wide->transform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(fill->rect().width, 600);
    EXPECT_EQ(fill->parentRect(), wide);

    fill->transform()->SetParent(narrow->transform(), false);
    EXPECT_EQ(fill->rect().width, 200);
    EXPECT_EQ(fill->parentRect(), narrow);

    // Fetched before the rectangle is destroyed, because `narrow` must not be used afterwards to
    // reach its object.
    GameObject* holder = narrow->gameObject();
    Object::Destroy(narrow);
    EXPECT_EQ(fill->parentRect(), nullptr) << "a rectangle going is no longer the parent's";
    // The child lets go of the old rectangle at once, but a frame passes before a new one is added
    // to the same object.
    Frames(1);
    auto* replacement = holder->AddComponent<RectTransform>();
    replacement->SetSizeDelta({50, 40});
    EXPECT_EQ(fill->parentRect(), replacement);
    EXPECT_EQ(fill->rect().height, 40);
}
