#pragma once

#include <memory>
#include <string>

#include "platform/serialize/EnumNames.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrap : uint8_t { Wrap, Overflow };

/// A line of text, or several, laid out in its rectangle. The font is found among the system's
/// fonts by name at run time; characters it lacks come from fallback fonts, or show as its box.
class Text : public Graphic {
public:
    Text();

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 36;  // canvas units per em
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    math::ColorRGBA outlineColor = math::ColorRGBA::Clear();
    float outlineWidth = 0;  // canvas units
    /// Above 0: a text too big for its rectangle is drawn smaller, down to this size, so that a
    /// long line stays inside its panel on every screen.
    float minFontSize = 0;

    void Populate(UiDrawContext& ctx, const Rect& rect) const override;
    static void Reflect(Reflector<Text>& r);

    /// The glyphs as they are drawn in `rect` (this object's rectangle), in its local units;
    /// empty without a font.
    const TextLayoutResult& LayoutIn(const Rect& rect) const;
    /// The size the text was last laid out at: fontSize, or smaller where it had to shrink.
    float shownFontSize() const { return laidOut_ ? shownFontSize_ : fontSize; }

private:
    Font* ResolveFont() const;
    /// The layout for the text as it stands, made again only when what it depends on changed.
    const TextLayoutResult& LaidOut(Font& face, const Rect& rect) const;
    mutable std::shared_ptr<Font> font_;
    mutable std::string loadedName_;

    // What the kept layout was made from: steady text is laid out once, not every frame.
    struct LayoutKey {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0, minFontSize = 0, lineSpacing = 0;
        Rect rect;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        HorizontalWrap wrap = HorizontalWrap::Wrap;
    };
    mutable LayoutKey laidOutFor_;
    mutable TextLayoutResult layout_;
    mutable bool laidOut_ = false;
    mutable float shownFontSize_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {engine::TextAnchor::UpperLeft, "UpperLeft"},
                  {engine::TextAnchor::UpperCenter, "UpperCenter"},
                  {engine::TextAnchor::UpperRight, "UpperRight"},
                  {engine::TextAnchor::MiddleLeft, "MiddleLeft"},
                  {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {engine::TextAnchor::MiddleRight, "MiddleRight"},
                  {engine::TextAnchor::LowerLeft, "LowerLeft"},
                  {engine::TextAnchor::LowerCenter, "LowerCenter"},
                  {engine::TextAnchor::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(engine::HorizontalWrap, {engine::HorizontalWrap::Wrap, "Wrap"},
                  {engine::HorizontalWrap::Overflow, "Overflow"});
