#pragma once

#include <string>
#include <string_view>

#include "platform/serialize/JsonFwd.h"

namespace engine {

/// The deepest nesting of lists and objects our files may hold; shipped content stays far below,
/// and code that walks a value by recursion stays well inside its stack.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text` as JSON into `out`, refusing nesting deeper than `maxDepth`. Never throws: on
/// any failure `out` is null and `error` says why in a few words that read after "is" ("not JSON
/// (at byte 12)", "nested deeper than 64 levels (at byte 70)"), never quoting the text.
bool ParseJson(std::string_view text, Json& out, std::string& error, int maxDepth = kMaxJsonDepth);

/// A short description of `value` for a message: scalars as written (long texts cut short),
/// small flat lists and objects as written, larger ones by kind and size. A message never formats
/// a whole value.
std::string JsonExcerpt(const Json& value);

/// At most `maxBytes` of `text` for a message, cut at a character boundary, "..." marking a cut.
std::string TextExcerpt(std::string_view text, size_t maxBytes = 40);

}  // namespace engine
