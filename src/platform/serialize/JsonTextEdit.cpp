/*
 * Changes one member inside a JSON text by splicing bytes, so that the layout and order of the
 * rest stay as written. SetJsonMember has the library check the whole text, then walks it with a
 * Scanner to find the byte offsets of the object, its keys and its values. FormatJson writes the
 * new value with the indent measured from the surrounding text. The offsets hold until the first
 * change to the text, so every edit is followed directly by a return.
 */
#include "platform/serialize/JsonTextEdit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

constexpr size_t kInlineWidth = 100;  // a line of plain values longer than this is broken up

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Walks a JSON text that has already been checked to be valid, keeping byte offsets.
class Scanner {
public:
    // Keeps a view, not a copy: the scanner must not be used after the text has changed.
    explicit Scanner(std::string_view text) : s_(text) {}

    size_t pos() const { return i_; }
    void SkipSpace() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }
    // Leading space is consumed even when the answer is false, so pos() then stands on the next
    // significant byte.
    bool Take(char c) {
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return i_ < s_.size() && s_[i_] == c;
    }
    void SkipString() {
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
        ++i_;
    }
    // Leaves the position just past the value. A number or word ends at a space, a comma or a
    // closer.
    void SkipValue() {
        SkipSpace();
        if (i_ >= s_.size()) return;
        char c = s_[i_];
        if (c == '"') return SkipString();
        if (c != '{' && c != '[') {
            while (i_ < s_.size() && !IsSpace(s_[i_]) && s_[i_] != ',' && s_[i_] != ']' &&
                   s_[i_] != '}')
                ++i_;
            return;
        }
        // One counter serves both kinds of bracket, which is enough because the text is known to
        // be valid and its brackets match.
        int depth = 0;
        while (i_ < s_.size()) {
            c = s_[i_];
            // Strings are skipped whole so that brackets inside them do not count.
            if (c == '"') {
                SkipString();
                continue;
            }
            ++i_;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return;
        }
    }
    // The member name at the current position, escapes decoded.
    std::string Key() {
        SkipSpace();
        size_t begin = i_;
        SkipString();
        // The slice includes its quotes and is therefore a JSON text of its own. The position is
        // now before the colon, which the caller must take.
        return Json::parse(s_.substr(begin, i_ - begin)).get<std::string>();
    }
    // Moves to the value of member `name` of the object here; false when there is none.
    bool EnterMember(const std::string& name) {
        // An empty object has no key to read, so it is turned away here. Where a name occurs
        // twice, the first one is entered.
        if (!Take('{') || Peek('}')) return false;
        do {
            std::string key = Key();
            if (!Take(':')) return false;
            SkipSpace();
            if (key == name) return true;
            SkipValue();
        } while (Take(','));
        return false;
    }
    // Index 2 in [10, 20, 30] skips 10 and 20 and stops on 30; index 3 finds no comma after 30 and
    // gives false.
    bool EnterElement(size_t index) {
        if (!Take('[') || Peek(']')) return false;
        for (size_t n = 0;; ++n) {
            SkipSpace();
            if (n == index) return true;
            SkipValue();
            if (!Take(',')) return false;
        }
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// Counts the spaces and tabs that open the line holding pos. If a line break is at byte 1 and a
// key at byte 4 after two spaces, the search back from byte 3 finds the break, the line starts at
// 2 and the result is 2.
int LineIndent(std::string_view text, size_t pos) {
    size_t start = text.rfind('\n', pos == 0 ? 0 : pos - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    int n = 0;
    while (start + n < text.size() && (text[start + n] == ' ' || text[start + n] == '\t')) ++n;
    return n;
}

// The smallest indent the file uses, taken as its width per level.
int IndentWidth(std::string_view text) {
    int width = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        size_t n = 0;
        while (start + n < end && text[start + n] == ' ') ++n;
        // Lines made of spaces alone do not count. Indents of 4, 8 and 12 give 4.
        if (n > 0 && start + n < end && (width == 0 || static_cast<int>(n) < width))
            width = static_cast<int>(n);
        start = end + 1;
    }
    // Without an indented line there is nothing to measure, and 2 is used.
    return width == 0 ? 2 : width;
}

// A plain value is 0, [1, 2] is 1 and [[1, 2], [3]] is 2; an empty list is 1.
int Depth(const OrderedJson& value) {
    int deepest = 0;
    if (value.is_structured())
        for (const OrderedJson& item : value) deepest = std::max(deepest, Depth(item));
    return value.is_structured() ? deepest + 1 : 0;
}

// Writes a space after commas and colons, where a plain dump() would give [1,2]. Keys go through
// dump() for their quotes and escapes.
std::string Inline(const OrderedJson& value) {
    if (!value.is_structured()) return value.dump();
    std::string out = value.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (value.is_object()) out += OrderedJson(it.key()).dump() + ": ";
        out += Inline(it.value());
    }
    return out + (value.is_array() ? "]" : "}");
}

}  // namespace

std::string FormatJson(const OrderedJson& value, int indentWidth, int baseIndent) {
    if (!value.is_structured() || value.empty()) return Inline(value);
    // Up to two levels may share a line, such as [[0, 1], [2, 3]]. With three levels the outer one
    // is broken up, and the recursion below can still keep the inner ones on a line each.
    if (Depth(value) <= 2) {
        std::string line = Inline(value);
        // The width counts the indent, but not a key or comma written around the value.
        if (line.size() + static_cast<size_t>(baseIndent) <= kInlineWidth) return line;
    }
    std::string pad(static_cast<size_t>(baseIndent + indentWidth), ' ');
    std::string out = value.is_array() ? "[\n" : "{\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ",\n";
        out += pad;
        if (value.is_object()) out += OrderedJson(it.key()).dump() + ": ";
        out += FormatJson(it.value(), indentWidth, baseIndent + indentWidth);
    }
    out += "\n" + std::string(static_cast<size_t>(baseIndent), ' ');
    return out + (value.is_array() ? "]" : "}");
}

bool SetJsonMember(std::string& text, const JsonPath& objectPath, const std::string& key,
                   const OrderedJson& value, std::string& error) {
    // The false argument makes the library return a discarded value instead of throwing. The
    // Scanner relies on this check, since it does not validate what it walks over.
    if (Json::parse(text, nullptr, false).is_discarded()) {
        error = "the text is not valid JSON";
        return false;
    }
    Scanner scan(text);
    // An empty path skips the loop and leaves the scanner at the top value.
    for (const auto& step : objectPath) {
        bool found = std::holds_alternative<std::string>(step)
                         ? scan.EnterMember(std::get<std::string>(step))
                         : scan.EnterElement(std::get<size_t>(step));
        if (!found) {
            error = "the path names no value";
            return false;
        }
    }
    if (!scan.Peek('{')) {
        error = "the path names no object";
        return false;
    }
    const int width = IndentWidth(text);
    // Peek has skipped the space, so this is the offset of the brace itself.
    const size_t open = scan.pos();
    const std::string name = Json(key).dump() + ": ";
    scan.Take('{');
    if (scan.Peek('}')) {
        // The member goes right behind the brace: {} becomes {"a": 1}.
        int indent = LineIndent(text, open) + width;
        text.insert(open + 1, name + FormatJson(value, width, indent));
        return true;
    }
    scan.SkipSpace();
    const size_t firstKey = scan.pos();
    size_t lastValueEnd = 0;
    do {
        // The space is skipped first so that keyStart is the key's own quote, on the line whose
        // indent is wanted.
        size_t keyStart = (scan.SkipSpace(), scan.pos());
        std::string member = scan.Key();
        scan.Take(':');
        scan.SkipSpace();
        size_t valueStart = scan.pos();
        scan.SkipValue();
        lastValueEnd = scan.pos();
        if (member == key) {
            // Just the bytes of the value are replaced; its nested lines are indented from the
            // line on which the key starts.
            text.replace(valueStart, lastValueEnd - valueStart,
                         FormatJson(value, width, LineIndent(text, keyStart)));
            return true;
        }
    } while (scan.Take(','));
    // A new member goes last, on a line of its own when the members stand one a line.
    bool ownLines = text.find('\n', open) < firstKey;
    // When the first key shares the line of the brace, {"a": 1} becomes {"a": 1, "b": 2}.
    // Otherwise the new key gets the first key's indent. Inserting at lastValueEnd keeps the space
    // before the closing brace where it was.
    int indent = LineIndent(text, firstKey);
    std::string separator = ownLines ? ",\n" + std::string(static_cast<size_t>(indent), ' ') : ", ";
    text.insert(lastValueEnd, separator + name + FormatJson(value, width, indent));
    return true;
}

}  // namespace engine
