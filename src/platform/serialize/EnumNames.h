/*
 * Maps enumeration values to names and back by searching a small table of pairs. The macro
 * specialises EnumNames for one enumeration and sends both directions through the search functions
 * in detail. The specialisation has to be visible before the first use of EnumNames for that
 * enumeration.
 */
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace engine {

/// Names of an enumeration's values for templates and logs. Specialise with ENGINE_ENUM_NAMES;
/// without it, values read and write as numbers.
template <class E>
struct EnumNames {
    // Having no names is not an error here: the empty result lets the caller fall back to numbers.
    static std::optional<E> FromName(std::string_view) { return std::nullopt; }
    static std::optional<std::string_view> ToName(E) { return std::nullopt; }
};

namespace detail {
// The match is exact, case included. Two names may share one value, and both then read.
template <class E, size_t N>
std::optional<E> EnumFromName(const std::pair<E, std::string_view> (&table)[N],
                              std::string_view name) {
    for (const auto& [value, text] : table)
        if (text == name) return value;
    return std::nullopt;
}
// The first pair with the value wins, so of two names for one value the one listed first is
// written. The view points at the table's text and is not a copy.
template <class E, size_t N>
std::optional<std::string_view> EnumToName(const std::pair<E, std::string_view> (&table)[N],
                                           E value) {
    for (const auto& [v, text] : table)
        if (v == value) return text;
    return std::nullopt;
}
}  // namespace detail

}  // namespace engine

/// ENGINE_ENUM_NAMES(Level::State, {Level::State::Playing, "Playing"}, ...) at global scope.
#define ENGINE_ENUM_NAMES(E, ...)                                                \
    template <>                                                                  \
    struct engine::EnumNames<E> {                                                \
        static constexpr std::pair<E, std::string_view> table[] = {__VA_ARGS__}; \
        static std::optional<E> FromName(std::string_view n) {                   \
            return detail::EnumFromName(table, n);                               \
        }                                                                        \
        static std::optional<std::string_view> ToName(E v) {                     \
            return detail::EnumToName(table, v);                                 \
        }                                                                        \
    }
