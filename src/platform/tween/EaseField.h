#pragma once

#include <optional>
#include <string_view>

#include "math/Easing.h"
#include "platform/serialize/EnumNames.h"

/// Easing fields of components read and write as curve names ("OutBounce") in templates.
/// Include this (or platform/tween/Tweens.h) wherever a component reflects a math::Ease field.
template <>
struct engine::EnumNames<math::Ease> {
    static std::optional<math::Ease> FromName(std::string_view name) {
        return math::ParseEase(name);
    }
    static std::optional<std::string_view> ToName(math::Ease ease) { return math::EaseName(ease); }
};
