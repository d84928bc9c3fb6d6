/*
 * Turns one PATH:KIND=VALUES text into a pose edit. The text is cut at its first equals sign and
 * at the last colon before it, the values are split at commas, and the kind decides how many are
 * needed and where they go. Malformed text gives no edit and a reason that quotes it.
 */
#include "app/PoseEditParsing.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace app {

namespace {

using Kind = PoseEdit::Kind;

// The whole text must be one finite number: "1.5x" stops short of the end, and "inf" and "nan"
// parse but are refused as not finite.
std::optional<float> ParseNumber(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one; ParseNumber then
// refuses the empty ones.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

std::optional<PoseEdit> ParsePoseEdit(std::string_view text, std::string& error) {
    auto fail = [&](std::string_view why) -> std::optional<PoseEdit> {
        error = fmt::format("\"{}\": {}", text, why);
        return std::nullopt;
    };
    size_t equals = text.find('=');
    // The last colon counts, so a path may hold colons itself: "A:B:scale=2" gives path "A:B" and
    // kind "scale".
    size_t colon = equals == std::string_view::npos ? equals : text.rfind(':', equals);
    if (colon == std::string_view::npos)
        return fail("expected PATH:KIND=VALUES with KIND position, rotation, scale or blend");
    PoseEdit edit;
    edit.path = std::string(text.substr(0, colon));
    std::string_view kind = text.substr(colon + 1, equals - colon - 1);
    std::vector<std::string_view> values = SplitCommas(text.substr(equals + 1));
    if (kind == "blend") {
        edit.kind = Kind::BlendShape;
        if (values.size() != 2 || values[0].empty())
            return fail("blend takes a blend shape (index or name) and a weight: blend=2,100");
        auto weight = ParseNumber(values[1]);
        if (!weight) return fail(fmt::format("\"{}\" is not a number", values[1]));
        edit.shape = std::string(values[0]);
        edit.weight = *weight;
        return edit;
    }
    if (kind == "position") {
        edit.kind = Kind::Position;
    } else if (kind == "rotation") {
        edit.kind = Kind::Rotation;
    } else if (kind == "scale") {
        edit.kind = Kind::Scale;
    } else {
        return fail(fmt::format("unknown kind \"{}\" (position, rotation, scale or blend)", kind));
    }
    float f[3];
    // One number stands for three axes only for scale: "scale=1.2" becomes 1.2, 1.2, 1.2. The
    // count check below also keeps the loop inside f.
    bool even = edit.kind == Kind::Scale && values.size() == 1;
    if (values.size() != 3 && !even) return fail(fmt::format("{} takes three numbers x,y,z", kind));
    for (size_t i = 0; i < values.size(); ++i) {
        auto number = ParseNumber(values[i]);
        if (!number) return fail(fmt::format("\"{}\" is not a number", values[i]));
        f[i] = *number;
    }
    edit.vector = even ? math::Vec3{f[0], f[0], f[0]} : math::Vec3{f[0], f[1], f[2]};
    return edit;
}

}  // namespace app
