/*
 * Runs tweens on material colours, image colours and anchored positions through engine frames of
 * 1/60 second, then compares the values with what the elapsed time should give. Two of the tests
 * also end the target's life while a tween on it is unfinished and expect no error in the log.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MaterialTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiTweens.h"

using namespace engine;

namespace {

using UiTweensTest = testing_support::UiTest;

TEST_F(UiTweensTest, MaterialColoursByNameAndTheyDieWithTheMaterial) {
    auto m = std::make_shared<Material>("glow");
    // Linear easing makes the halfway values easy to work out. After 30 frames, half of the one
    // second, green has gone from 0 to 0.25 on its way to 0.5, and alpha from 1 to 0.5 on its way
    // to 0.
    tween::Color(m, Material::kEmissionColor, {1, 0.5f, 0, 1}, 1).SetEase(math::Ease::Linear);
    tween::Fade(m, Material::kBaseColor, 0, 1).SetEase(math::Ease::Linear);
    Frames(30, 1.f / 60);
    EXPECT_NEAR(m->emissionColor().g, 0.25f, 0.02f);
    EXPECT_NEAR(m->color().a, 0.5f, 0.02f);
    EXPECT_EQ(m->color().r, 1);  // a fade leaves the colour itself alone
    tween::Color(m, "_RimColor", {0, 1, 0, 1}, 0.5f);
    m.reset();  // the owner lets go: the tweens end without touching freed memory
    Frames(60, 1.f / 60);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(UiTweensTest, ImageColourAlphaAndAnchoredPosition) {
    RectTransform* rt = Child(canvasObject_->transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0.5f, 0.5f}, {0, 0}, {50, 50});
    auto* image = rt->gameObject()->AddComponent<Image>();
    tween::AnchorPos(*rt, {100, -200}, 1).SetEase(math::Ease::Linear);
    tween::Fade(*image, 0.2f, 1).SetEase(math::Ease::Linear);
    Frames(60, 1.f / 60);
    EXPECT_NEAR(rt->anchoredPosition().x, 100, 0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y, -200, 0.5f);
    // The anchor is the middle of the 1080 wide screen, x = 540, so an offset of 100 lands at 640.
    EXPECT_NEAR(rt->transform()->position().x, 540 + 100, 0.5f);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-3f);
    // No frame runs between starting this tween and destroying its target, so its whole second is
    // still ahead.
    tween::Color(*image, {1, 0, 0, 1}, 1);
    Object::Destroy(rt->gameObject());
    Frames(30, 1.f / 60);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(UiTweensTest, AnchoredAxisTweensLeaveTheOtherAxisAlone) {
    struct Case {
        const char* name;
        tween::Tween (*start)(RectTransform&, float, float, bool);
        Vec2 expected;
    };
    const Case cases[] = {{"AnchorPosX", &tween::AnchorPosX, {-30.5f, 40}},
                          {"AnchorPosY", &tween::AnchorPosY, {10, -30.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Child(canvasObject_->transform(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {10, 40}, {50, 50});
        c.start(*rt, -30.5f, 0.5f, false);
        // 31 frames last about 0.517 seconds, just past the half second of the tween. Only the end
        // value is read, so the easing does not matter.
        Frames(31, 1.f / 60);
        EXPECT_NEAR(rt->anchoredPosition().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.expected.y, 1e-3f);
    }
}

}  // namespace
