// Structure-aware mutation of JSON inputs, libFuzzer's custom mutator hook. Most inputs of our
// loaders are JSON: byte flips mostly break the syntax and test the parser alone, while these
// mutations keep it and reach the code that reads values (wrong types, missing or extra members,
// huge numbers, long texts, escaping paths), or break the text in the ways a disk or an editor
// does (cut short, bad UTF-8, deep nesting).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/serialize/JsonRead.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;
using Rng = std::minstd_rand;

// An index from 0 to n - 1. For n of 0 it returns 0, which is no valid index, so callers check for
// empty lists first.
size_t Pick(Rng& rng, size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(rng() % n);
}

// Values that loaders get wrong: edges of 32-bit and double ranges, fractions, other kinds.
Json OddValue(Rng& rng, const std::vector<std::string>& words) {
    switch (Pick(rng, 22)) {
        case 0:
            return nullptr;
        case 1:
            return true;
        case 2:
            return false;
        case 3:
            return 0;
        case 4:
            return -1;
        case 5:
            return 2147483647;
        case 6:
            return 2147483648LL;
        case 7:
            // 2^32 + 5, which turns into an ordinary 5 if it is cut to 32 bits.
            return 4294967301LL;
        case 8:
            return -2147483649LL;
        case 9:
            return 1e308;
        case 10:
            return -1e308;
        case 11:
            return 4.7;
        case 12:
            return 1e-310;
        case 13:
            return 18446744073709551615ULL;
        case 14:
            return "";
        case 15:
            return std::string(1 + Pick(rng, 5000), 'x');
        case 16:
            return Json::array();
        case 17:
            return Json::object();
        case 18:
            return "../../outside.json";
        case 19:
            return "/etc/hostname";
        case 20:
            return "#ff00zz";
        default:
            // Member names and texts of the same document, so a known word can turn up where
            // another value belongs.
            return words.empty() ? Json("x") : Json(words[Pick(rng, words.size())]);
    }
}

// Every value of the document, parents before children, and every text in it.
void Collect(Json& root, std::vector<Json*>& nodes, std::vector<std::string>& words) {
    // An explicit stack keeps deep nesting from using up the call stack here. The collected
    // pointers lead into the document and hold only until it is changed.
    std::vector<Json*> stack{&root};
    while (!stack.empty()) {
        Json* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        if (node->is_string()) words.push_back(node->get<std::string>());
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                words.push_back(it.key());
                stack.push_back(&it.value());
            }
        } else if (node->is_array()) {
            for (Json& item : *node) stack.push_back(&item);
        }
    }
}

// Picks one value of the parsed text at random, applies one change and writes the document back.
// Returns false, with the text as it was, when it does not parse, so the caller can damage it as
// plain text.
bool MutateStructure(std::string& text, Rng& rng) {
    Json doc;
    std::string error;
    if (!engine::ParseJson(text, doc, error)) return false;
    std::vector<Json*> nodes;
    std::vector<std::string> words;
    Collect(doc, nodes, words);
    Json& node = *nodes[Pick(rng, nodes.size())];
    Json other = *nodes[Pick(rng, nodes.size())];  // a copy, taken before anything changes
    switch (Pick(rng, 8)) {
        case 0:
        case 1:
            node = OddValue(rng, words);
            break;
        case 2:
            if (node.is_object() && !node.empty()) {
                auto it = node.begin();
                std::advance(it, static_cast<long>(Pick(rng, node.size())));
                node.erase(it);
            } else if (node.is_array() && !node.empty()) {
                node.erase(node.begin() + static_cast<long>(Pick(rng, node.size())));
            }
            break;
        case 3:
            // The size limit stops an array from growing without end as children become parents.
            if (node.is_array() && !node.empty() && node.size() < 10000)
                node.push_back(node[Pick(rng, node.size())]);
            break;
        case 4:
            // Because `other` is a copy, a value can be put inside itself: with the root {"a":1}
            // picked twice and the word "a", the result is {"a":{"a":1}}.
            if (node.is_object())
                node[words.empty() ? "x" : words[Pick(rng, words.size())]] = std::move(other);
            break;
        case 5:
            node = std::move(other);
            break;
        case 6:
            if (node.is_number()) {
                // Integers come back as floating point: 6 gives 7.0, -6.0, 6e10, 2.0 or 5.0. A
                // product past the double range is infinite, which dump writes as null.
                double d = node.get<double>();
                const double scaled[] = {d + 1, -d, d * 1e10, d / 3, d - 1};
                node = scaled[Pick(rng, 5)];
            } else if (node.is_string()) {
                node = node.get<std::string>() +
                       (words.empty() ? "/" : words[Pick(rng, words.size())]);
            }
            break;
        default: {
            Json wrapped = Json::array();
            wrapped.push_back(std::move(node));
            node = std::move(wrapped);
        }
    }
    // Written compact or indented by one space. The replace handler keeps dump from throwing on
    // bytes that are not valid UTF-8.
    text = doc.dump(Pick(rng, 2) ? -1 : 1, ' ', false, Json::error_handler_t::replace);
    return true;
}

// Damage a disk or an editor does to a text.
void MutateText(std::string& text, Rng& rng, size_t maxSize) {
    static const char* const inserts[] = {"\xff\xfe",
                                          "\xc3",
                                          "\xed\xa0\x80",
                                          "\"\\ud800\"",
                                          "1e400",
                                          "-1e400",
                                          "123456789012345678901234567890",
                                          "null",
                                          ",",
                                          "}",
                                          "]",
                                          "\"",
                                          "\\",
                                          "\x00"};
    size_t at = Pick(rng, text.size() + 1);
    switch (Pick(rng, 5)) {
        case 0:
            text.resize(at);
            break;
        case 1: {
            // Half the space left, so the nesting cannot push the text past maxSize: 96 bytes of
            // 4096 leave room for 2000. With no space left the depth is 0 and nothing is inserted.
            size_t room = maxSize > text.size() ? (maxSize - text.size()) / 2 : 0;
            size_t depth = std::min<size_t>(room, 1 + Pick(rng, 3) * Pick(rng, 40000));
            std::string open(depth, Pick(rng, 2) ? '[' : '{');
            // An object needs a key before it can nest further, so groups of five braces become
            // {"a":. A depth of 12 gives two such levels and two bare braces, so here depth counts
            // characters.
            if (open[0] == '{')
                for (size_t i = 0; i + 5 < depth; i += 5) open.replace(i, 5, "{\"a\":");
            text.insert(at, open);
            break;
        }
        case 2: {
            const char* s = inserts[Pick(rng, std::size(inserts))];
            // The last insert is a lone null byte, whose strlen is 0; the minimum of 1 still
            // inserts it.
            text.insert(at, s, std::max<size_t>(1, std::strlen(s)));
            break;
        }
        case 3:
            text.erase(at, Pick(rng, 64));
            break;
        default: {
            // Repeats up to 255 bytes from `at`, in front of the original. With 10 bytes and `at`
            // 7 the length is 0 to 3, never past the end.
            size_t length =
                Pick(rng, std::min<size_t>(256, text.size() - std::min(at, text.size()) + 1));
            text.insert(at, text.substr(at, length));
        }
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    Rng rng(seed);
    // Of ten choices, 0 to 2 change bytes, 3 to 7 the structure, and 8 and 9 the text. Choices 3
    // to 7 also go to MutateText when the input does not parse.
    unsigned choice = static_cast<unsigned>(Pick(rng, 10));
    if (choice < 3) return LLVMFuzzerMutate(data, size, maxSize);
    std::string text(reinterpret_cast<const char*>(data), size);
    if (choice >= 8 || !MutateStructure(text, rng)) MutateText(text, rng, maxSize);
    // `data` is untouched up to here, so a result too long for the buffer is dropped and the
    // original bytes are mutated instead.
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
