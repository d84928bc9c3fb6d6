/*
 * Parses JSON text under a nesting limit and turns values into short excerpts for messages.
 * ParseJson scans the raw text for depth before the library builds anything, then turns the
 * library's exceptions into a short error and a null value. The excerpt functions share one byte
 * limit, and ParseJson uses TextExcerpt for its own messages too.
 */
#include "platform/serialize/JsonRead.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr size_t kMaxExcerptBytes = 40;
constexpr size_t kMaxListedItems = 8;

// The byte at which nesting first goes deeper than `maxDepth`, or npos. Brackets inside texts
// do not count.
size_t FirstTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2 the text [[[ gives 2, the offset of the third bracket.
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            // A stray closer can take depth below zero; the parser then refuses the text.
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string Plain(const Json& value) {
    // Indent -1 keeps the value on one line, and the replace handler puts a substitute character
    // for invalid UTF-8 where dump would otherwise throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsFlat(const Json& value) {
    if (value.size() > kMaxListedItems) return false;
    for (const Json& item : value)
        if (item.is_structured() || (item.is_string() && item.size() > kMaxExcerptBytes))
            return false;
    return true;
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error, int maxDepth) {
    // Cleared first, so that the early return on depth also leaves a null value.
    out = nullptr;
    if (size_t at = FirstTooDeep(text, maxDepth); at != std::string_view::npos) {
        error = fmt::format("nested deeper than {} levels (at byte {})", maxDepth, at);
        return false;
    }
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        error = fmt::format("not JSON (at byte {})", e.byte);
    } catch (const Json::out_of_range& e) {
        // The library names the number between quotes; a long one is cut short.
        std::string_view what = e.what();
        // Without quotes both positions are npos, and with a single quote they are equal; either
        // way open < close fails and the number is left empty.
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string_view number =
            open < close ? what.substr(open + 1, close - open - 1) : std::string_view();
        error =
            fmt::format("not JSON: a number is beyond a double's range: {}", TextExcerpt(number));
    } catch (const std::exception&) {
        error = "not JSON";
    }
    out = nullptr;
    return false;
}

std::string TextExcerpt(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte cut off. If byte 40 is the second byte of a two-byte character,
    // end moves back to 39 and the whole character goes. The dots come on top of maxBytes.
    size_t end = maxBytes;
    // Back up over continuation bytes so a character is never split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string JsonExcerpt(const Json& value) {
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s.size() <= kMaxExcerptBytes) return Plain(value);
        // Cut before it is quoted, so the excerpt keeps its closing quote and the dots stand
        // inside it.
        return Plain(Json(TextExcerpt(s, kMaxExcerptBytes)));
    }
    if (!value.is_structured()) return Plain(value);
    if (IsFlat(value)) return Plain(value);
    if (value.is_array()) return fmt::format("a list of {} items", value.size());
    return fmt::format("an object of {} members", value.size());
}

}  // namespace engine
