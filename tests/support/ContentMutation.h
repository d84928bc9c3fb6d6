/*
 * Turns one JSON text into a damaged copy chosen entirely by a number. The number's remainder
 * picks the kind of damage, its quotient the entry in that kind's table, and a hash of it the
 * place. Structural damage parses the text, changes one node and dumps it again, while cuts and
 * bad bytes work on the raw characters and so also apply to text that does not parse.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

/// The n-th of many damaged copies of a JSON text, as a disk, an editor or a hostile hand leaves
/// one: cut short, a value of the wrong type, bad UTF-8, empty, a huge number, nested deep, or a
/// member or item removed. The same n always gives the same copy.
class ContentMutation {
public:
    // Must match the cases in Make, whose default takes the last remainder, 6.
    static constexpr int kKinds = 7;

    static std::string Make(const std::string& text, uint32_t n) {
        uint32_t h = Mix(n);
        switch (n % kKinds) {
            case 0:
                // The length runs from 0 to the full size, so a copy can come out uncut; n = 0
                // hashes to 0 and gives an empty text.
                return text.substr(0, h % (text.size() + 1));
            case 1:
                // n / 7 walks the table: n = 1 gives "null", 8 gives "true", and 71 is back at
                // "null" but with another hash.
                return Replace(text, h, Json(kOddValues[(n / kKinds) % std::size(kOddValues)]));
            case 2:
                return BadUtf8(text, h, n);
            case 3:
                return kEmpty[(n / kKinds) % std::size(kEmpty)];
            case 4:
                return Spliced(text, h, kHugeNumbers[(n / kKinds) % std::size(kHugeNumbers)]);
            case 5: {
                const size_t depths[] = {63, 64, 65, 1000, 100000};
                size_t depth = depths[(n / kKinds) % std::size(depths)];
                return Spliced(text, h, std::string(depth, '[') + "1" + std::string(depth, ']'));
            }
            default:
                return Removed(text, h);
        }
    }

private:
    using Json = nlohmann::ordered_json;

    static constexpr const char* kOddValues[] = {"null",     "true", "0",  "-1",     "1.5",
                                                 "\"text\"", "[]",   "{}", "[1, 2]", "{\"a\": 1}"};
    static constexpr const char* kEmpty[] = {"", " \n", "null", "[]", "{}", "\"\"", "0"};
    // Kept as text so that the digits reach the copy exactly as written; 1e400, beyond a double's
    // range, would not survive a parse.
    static constexpr const char* kHugeNumbers[] = {
        "1e308",
        "-1e308",
        "1e400",
        "4294967301",
        "18446744073709551616",
        "2147483648",
        "123456789012345678901234567890123456789012345678901234567890"};

    // Each step can be undone, so different n never share a hash.
    static uint32_t Mix(uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        return x ^ (x >> 16);
    }

    // Every value below the root, parents before children.
    static std::vector<Json*> Nodes(Json& root) {
        // The pointers lead into `root` itself and hold only until the tree is changed, so callers
        // make one change after listing.
        std::vector<Json*> nodes, stack{&root};
        while (!stack.empty()) {
            Json* node = stack.back();
            stack.pop_back();
            if (node != &root) nodes.push_back(node);
            if (node->is_structured())
                for (auto& item : *node) stack.push_back(&item);
        }
        return nodes;
    }

    // `value` is a JSON string whose content is itself JSON text, parsed before it is stored. Text
    // that does not parse, or whose root has no children, comes back unchanged.
    static std::string Replace(const std::string& text, uint32_t h, Json value) {
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) return text;
        std::vector<Json*> nodes = Nodes(doc);
        if (nodes.empty()) return text;
        Json* node = nodes[h % nodes.size()];
        *node = Json::parse(value.get<std::string>(), nullptr, false);
        return doc.dump(2);
    }

    // A value replaced by `raw`, text that JSON values cannot hold as such.
    static std::string Spliced(const std::string& text, uint32_t h, const std::string& raw) {
        std::string marked = Replace(text, h, Json("\"@@SPLICE@@\""));
        size_t at = marked.find("\"@@SPLICE@@\"");
        // No marker means Replace had nothing to replace, so `raw` becomes the whole text.
        if (at == std::string::npos) return raw;
        // 12 is the marker's length with its two quotes.
        return marked.replace(at, 12, raw);
    }

    static std::string BadUtf8(const std::string& text, uint32_t h, uint32_t n) {
        const char* bad[] = {"\xff", "\xc3\x28", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80",
                             "\xc0\xaf"};
        std::vector<size_t> quotes;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '"') quotes.push_back(i + 1);
        size_t at = quotes.empty() ? 0 : quotes[h % quotes.size()];
        return std::string(text).insert(at, bad[(n / kKinds) % std::size(bad)]);
    }

    static std::string Removed(const std::string& text, uint32_t h) {
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) return text;
        std::vector<Json*> containers;
        for (Json* node : Nodes(doc))
            if (node->is_structured() && !node->empty()) containers.push_back(node);
        // Nodes leaves the root out, so it is added here.
        if (doc.is_structured() && !doc.empty()) containers.push_back(&doc);
        if (containers.empty()) return text;
        Json& from = *containers[h % containers.size()];
        // Empty containers were filtered out, so the remainder never divides by zero.
        from.erase(std::next(from.begin(), static_cast<long>((h >> 8) % from.size())));
        return doc.dump(2);
    }
};

}  // namespace testing_support
