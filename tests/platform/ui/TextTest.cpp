#include <gtest/gtest.h>

#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFixture.h"

using namespace engine;

namespace {

using TextTest = testing_support::UiTest;

TEST_F(TextTest, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE3\x81\x82"), (std::u32string{U'A', U'\u00e9', U'\u3042'}));
    EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string{U'\ufffd'});
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{U'\ufffd', U'\ufffd'}));  // overlong '/'
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x").back(), U'x');                        // surrogate, then x
}

TEST_F(TextTest, FindsTheSystemFontAndWrapsAtSpaces) {
    std::shared_ptr<Font> font = Font::Find("DejaVuSans");
    if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    Rect box{0, 0, 300, 400};
    TextLayoutResult one = LayOutText(*font, U"Tap to fire", 40, 1, box, 0, true);
    TextLayoutResult two =
        LayOutText(*font, U"Tap and drag to aim the cannon", 40, 1, box, 0, true);
    EXPECT_LE(one.size.x, 300);
    EXPECT_GT(two.size.y, one.size.y * 1.5f);  // wrapped onto more lines
    for (const PlacedGlyph& g : two.glyphs) EXPECT_LE(g.max.x, 300 + 8);
    // Centred text sits around the rectangle's centre.
    TextLayoutResult centred = LayOutText(*font, U"Hi", 40, 1, Rect{-100, -50, 200, 100}, 4, true);
    float mid = (centred.glyphs.front().min.x + centred.glyphs.back().max.x) * 0.5f;
    EXPECT_NEAR(mid, 0, 6);
}

TEST_F(TextTest, JapaneseFallsBackGracefullyAndUnknownFontsWarn) {
    GameObject* o = GameObject::Create("Label", canvasObject_->transform());
    auto* text = o->AddComponent<Text>();
    text->text = "レベル 3";
    text->font = "NoSuchFont";
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "NoSuchFont"),
              2);  // not installed; the default stands in
    const NullBackend& drawn = engine_->System<RenderSystem>().nullBackend();
    // Every character but the space gets a quad: from the fallback font, or the font's box.
    EXPECT_EQ(drawn.overlayQuads, 4u);
    EXPECT_EQ(drawn.overlay.batches.size(), 1u);
    EXPECT_EQ(drawn.overlay.batches[0].shading, OverlayShading::Text);
    text->font = "../../etc/passwd";
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "../../etc/passwd"), 2);
}

TEST_F(TextTest, ALabelLaidOutOnceStillShowsEveryChange) {
    if (!Font::Find("DejaVuSans")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    GameObject* o = GameObject::Create("Label", canvasObject_->transform());
    auto* text = o->AddComponent<Text>();
    auto* rect = o->GetComponent<RectTransform>();
    const NullBackend& drawn = engine_->System<RenderSystem>().nullBackend();
    auto quadsAfter = [&](auto change) {
        change();
        Frames(1);
        return drawn.overlayQuads;
    };
    // Each change of what the layout depends on is drawn in the next frame.
    EXPECT_EQ(quadsAfter([&] { text->text = "2/3"; }), 3u);
    EXPECT_EQ(quadsAfter([] {}), 3u) << "unchanged, as before";
    EXPECT_EQ(quadsAfter([&] { text->text = "10/12"; }), 5u);
    EXPECT_EQ(quadsAfter([&] { text->text = ""; }), 0u);
    EXPECT_EQ(quadsAfter([&] { text->text = "LEVEL 4"; }), 6u);
    ASSERT_NE(rect, nullptr);
    // A narrower box wraps the line: the glyphs move down, so the layout was made again.
    text->fontSize = 40;
    rect->SetSizeDelta({400, 200});
    Frames(1);
    const float wide = drawn.overlay.vertices.empty() ? 0 : drawn.overlay.vertices.back().y;
    rect->SetSizeDelta({60, 200});
    Frames(1);
    const float narrow = drawn.overlay.vertices.empty() ? 0 : drawn.overlay.vertices.back().y;
    EXPECT_NE(wide, narrow);
}

// With a smallest size, a line too wide for its box is drawn smaller until it fits, never below
// that size; one that fits, or one without a smallest size, keeps its own.
TEST_F(TextTest, ALongLineShrinksToFitItsBoxDownToTheSmallestSize) {
    if (!Font::Find("DejaVuSans")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    GameObject* o = GameObject::Create("Label", canvasObject_->transform());
    auto* text = o->AddComponent<Text>();
    auto* rect = o->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    text->text = "COLOUR-BLIND: OFF";
    text->fontSize = 40;
    text->horizontalOverflow = HorizontalWrap::Overflow;
    struct Case {
        float boxWidth, minFontSize;
        bool shrinks, fits;
    };
    const Case cases[] = {
        {800, 24, false, true},  // room enough
        {300, 24, true, true},   // shrinks to fit
        {300, 0, false, false},  // no smallest size: overflows as authored
        {100, 24, true, false},  // stops at the smallest size, however narrow the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxWidth);
        rect->SetSizeDelta({c.boxWidth, 80});
        text->minFontSize = c.minFontSize;
        Frames(1);
        const TextLayoutResult& laid = text->LayoutIn(rect->rect());
        EXPECT_EQ(text->shownFontSize() < text->fontSize, c.shrinks);
        EXPECT_GE(text->shownFontSize(), c.minFontSize);
        EXPECT_EQ(laid.size.x <= c.boxWidth + 0.5f, c.fits) << laid.size.x;
    }
}

}  // namespace
