/*
 * Ties each tweenable C++ type to a runtime tag, so that a value passed as an untyped pointer can
 * be checked against a driver's type before its bytes are copied.
 */
#pragma once

#include <cstdint>

#include "math/ColorRGBA.h"
#include "math/Quat.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace engine::tween {

/// The value types a tween can animate.
enum class ValueKind : uint8_t { Float, Vec2, Vec3, Color, Quat };

// Declared without a body: naming `kind` for a type with no specialization below fails to compile.
template <class T>
struct ValueKindOf;
template <>
struct ValueKindOf<float> {
    static constexpr ValueKind kind = ValueKind::Float;
};
template <>
struct ValueKindOf<math::Vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
};
template <>
struct ValueKindOf<math::Vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
};
template <>
struct ValueKindOf<math::ColorRGBA> {
    static constexpr ValueKind kind = ValueKind::Color;
};
template <>
struct ValueKindOf<math::Quat> {
    static constexpr ValueKind kind = ValueKind::Quat;
};

}  // namespace engine::tween
