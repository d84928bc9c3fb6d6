#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "platform/serialize/JsonFwd.h"

namespace engine {

/// The way from a JSON document's top to one value: member names and list positions.
using JsonPath = std::vector<std::variant<std::string, size_t>>;
/// JSON that keeps its members in the order they were added, as files are written.
using OrderedJson = nlohmann::ordered_json;

/// Sets member `key` of the object at `objectPath` inside the JSON text `text`, changing only the
/// bytes of that member: an existing value is replaced, a missing member is appended. The new
/// value is laid out like the text around it (its indent width, short lists on one line). False,
/// with the reason in `error` and `text` untouched, when the text is no JSON or the path names no
/// object.
bool SetJsonMember(std::string& text, const JsonPath& objectPath, const std::string& key,
                   const OrderedJson& value, std::string& error);

/// Pretty JSON for hand-edited files: `indentWidth` spaces a level, nested lines start at
/// `baseIndent` spaces; a list or object that fits on a line stays on one unless it nests deeper
/// than lists inside it.
std::string FormatJson(const OrderedJson& value, int indentWidth, int baseIndent = 0);

}  // namespace engine
