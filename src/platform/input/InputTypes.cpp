/*
 * Maps keys to the names scripts use and back, through one table indexed by enum value.
 */
#include "platform/input/InputTypes.h"

#include <array>

namespace engine {

namespace {

// The order must match Key, since positions are cast to enum values.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "Left", "Right", "Up",     "Down",   "A",         "D",
    "W",    "S",    "Space", "Escape", "Return", "LeftShift", "LeftControl",
};

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Skips "None", so that name yields no key.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
