// Every text of the game's user interface, with every screen of it shown (counters, the
// first-time card, the pause menu, the level's results, the all-cleared screen), stays inside its
// own rectangle and on the screen, big enough to read, on small and large portrait windows and
// in landscape, whether the game starts at that size or the window is turned to it in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/PlayedGame.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

using namespace engine;

namespace {

struct WindowSize {
    const char* name;
    int width, height;
};

const WindowSize kSizes[] = {
    {"SmallPortrait", 480, 854},   {"Reference", 720, 1280},       {"LargePortrait", 1440, 2560},
    {"NarrowPortrait", 540, 1200}, {"SquareIsh", 900, 1000},       {"Landscape", 1280, 720},
    {"WideLandscape", 2560, 1080}, {"PhoneLandscape", 1920, 1080},
};

// Smallest letters a player can read at arm's length, in pixels per em.
constexpr float kSmallestReadable = 14;

// How the window came to its size: from the start, or turned to it from the reference portrait
// size after the game had started.
enum class Arrival { AtStart, Resized };

class TextFit : public content_test::PlayedGame,
                public ::testing::WithParamInterface<std::tuple<WindowSize, Arrival>> {
protected:
    void StartAtSize() {
        auto [size, arrival] = GetParam();
        if (arrival == Arrival::AtStart) {
            Screen::SetSize(size.width, size.height);
        } else {
            Screen::SetSize(720, 1280);
        }
        StartGame(10);  // a level whose first-time card carries the longest line
        Frames(2);
        if (arrival == Arrival::Resized) {
            Screen::SetSize(size.width, size.height);
            Frames(2);
        }
    }
    // Every screen the interface has, shown at once: each text is judged in its own rectangle.
    void ShowEveryScreen() {
        for (const char* path :
             {"Canvas/PauseMenu/Panel", "Canvas/LevelComplete", "Canvas/LevelFailed",
              "Canvas/AllCleared/Screen", "Canvas/GimmickCard/Card"}) {
            GameObject* o = Find(path);
            ASSERT_NE(o, nullptr) << path;
            o->SetActive(true);
        }
        Frames(1);
    }
    static std::vector<Text*> ShownTexts() {
        std::vector<Text*> texts;
        Find("Canvas")->GetComponentsInChildren(texts);
        std::erase_if(texts, [](Text* t) { return t->text.empty(); });
        return texts;
    }
};

TEST_P(TextFit, EveryTextIsInsideItsRectangleOnTheScreenAndReadable) {
    StartAtSize();
    ShowEveryScreen();
    const auto [size, arrival] = GetParam();
    const float scale = Find("Canvas")->GetComponent<Canvas>()->scaleFactor();
    std::vector<Text*> texts = ShownTexts();
    ASSERT_GT(texts.size(), 15u) << "every screen's texts are shown";
    for (Text* text : texts) {
        SCOPED_TRACE(text->gameObject()->name() + " of " +
                     text->transform()->parent()->gameObject()->name() + ": \"" + text->text +
                     "\"");
        auto* rt = text->GetComponent<RectTransform>();
        // The rectangle on the screen.
        for (Vec3 corner : rt->GetWorldCorners()) {
            EXPECT_GE(corner.x, -0.5f);
            EXPECT_GE(corner.y, -0.5f);
            EXPECT_LE(corner.x, static_cast<float>(size.width) + 0.5f);
            EXPECT_LE(corner.y, static_cast<float>(size.height) + 0.5f);
        }
        // The letters, as they are drawn, inside the rectangle.
        const Rect rect = rt->rect();
        const TextLayoutResult& laid = text->LayoutIn(rect);
        ASSERT_FALSE(laid.glyphs.empty());
        const float shown = text->shownFontSize();
        // A glyph's quad carries the distance field's margin around the letter.
        const float margin = Font::kSpread * shown / Font::kBaseSize;
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const PlacedGlyph& g : laid.glyphs) {
            lo = {std::min(lo.x, g.min.x + margin), std::min(lo.y, g.min.y + margin)};
            hi = {std::max(hi.x, g.max.x - margin), std::max(hi.y, g.max.y - margin)};
        }
        EXPECT_GE(lo.x, rect.x - 1);
        EXPECT_LE(hi.x, rect.x + rect.width + 1);
        EXPECT_GE(lo.y, rect.y - 1);
        EXPECT_LE(hi.y, rect.y + rect.height + 1);
        EXPECT_GE(shown * scale, kSmallestReadable);
    }
}

std::string NameOf(const ::testing::TestParamInfo<std::tuple<WindowSize, Arrival>>& info) {
    const auto& [size, arrival] = info.param;
    return std::string(size.name) + (arrival == Arrival::AtStart ? "_AtStart" : "_Resized");
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFit,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::Values(Arrival::AtStart, Arrival::Resized)),
                         NameOf);

}  // namespace
