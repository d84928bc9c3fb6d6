/*
 * Reads field values from JSON, writes them back and copies them, with a codec picked at compile
 * time by the field's type. The codecs share the same three static functions, so the list codecs
 * can pass each item to the codec of its own type, to any depth of nesting. Refused input is
 * reported through the ReadContext instead of being returned, and reading then goes on with the
 * next item or member. The general template is only declared, so a field type without a codec does
 * not compile.
 */
#pragma once

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Quat.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/serialize/Reflection.h"

namespace engine {

/// How one field type reads from JSON, writes back and copies. Specialised below for values,
/// containers, records, references and assets.
template <class V, class Enable = void>
struct FieldCodec;

/// Plain records: a struct with `static void Reflect(Reflector<R>&)` listing its fields.
template <class R>
concept ReflectedRecord = requires(Reflector<R>& r) {
    // Only asks that the call is well formed; what Reflect lists is not checked here.
    R::Reflect(r);
};

namespace detail {

/// Whether the JSON number `j` fits in V without changing its value's magnitude: whole numbers
/// within V's range, and for floating-point V any number within V's finite range.
template <class V>
bool NumberFits(const Json& j) {
    using Limits = std::numeric_limits<V>;
    // The comparison is made in double, before any narrowing: 1e39 is a fine double but lies above
    // the largest float, about 3.4e38, and is refused for a float field.
    if constexpr (std::is_floating_point_v<V>) {
        double d = j.get<double>();
        return std::isfinite(d) && d >= double{Limits::lowest()} && d <= double{Limits::max()};
    } else if (j.is_number_unsigned()) {
        // Unsigned numbers are compared as uint64_t, because those above the int64_t maximum would
        // not survive the signed path below.
        return j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
    } else {
        // Callers must rule out fractions first, since this conversion would cut 2.5 down to 2.
        int64_t i = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<V>) {
            // The sign is tested before the cast, which would turn -1 into the largest uint64_t.
            return i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(Limits::max());
        } else {
            return i >= int64_t{Limits::min()} && i <= int64_t{Limits::max()};
        }
    }
}

}  // namespace detail

// Numbers of every kind but bool. The checks run from kind to wholeness to range and return before
// the assignment, so a refused value leaves the field as it was. For a uint8_t field, "7", 2.5 and
// 300 fail at the first, second and third check.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        if (!j.is_number())
            return ctx.Error(fmt::format("expected a number, got {}", JsonExcerpt(j)));
        // Goes by how the number is stored, not by its value: 3.0 parses as floating point and is
        // refused for an integer field.
        if constexpr (std::is_integral_v<V>) {
            if (!j.is_number_integer() && !j.is_number_unsigned())
                return ctx.Error(fmt::format("expected a whole number, got {}", JsonExcerpt(j)));
        }
        if (!detail::NumberFits<V>(j))
            return ctx.Error(fmt::format("{} is out of range", JsonExcerpt(j)));
        v = j.get<V>();
    }
    static Json Write(const V& v, const WriteContext&) {
        if constexpr (std::is_floating_point_v<V>) {
            // JSON has no way to write NaN or infinity, so null takes their place.
            if (!std::isfinite(v)) return nullptr;
        }
        return v;
    }
    static void Copy(const V& from, V& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        // No conversion from numbers: 0 and 1 are refused.
        if (!j.is_boolean())
            return ctx.Error(fmt::format("expected true or false, got {}", JsonExcerpt(j)));
        v = j.get<bool>();
    }
    static Json Write(const bool& v, const WriteContext&) { return v; }
    static void Copy(const bool& from, bool& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        // Null counts as an empty text and is no error, unlike in the number and bool codecs.
        if (j.is_null()) return v.clear();
        if (!j.is_string())
            return ctx.Error(fmt::format("expected a text, got {}", JsonExcerpt(j)));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Copy(const std::string& from, std::string& to, const CopyContext&) { to = from; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // A number is held only against the range of the underlying type, so a value that has no name
    // can still be read. A name must be in the enumeration's table; without a table every name is
    // unknown and only numbers read.
    static void Read(const Json& j, E& v, ReadContext& ctx) {
        using U = std::underlying_type_t<E>;
        if (j.is_number_integer()) {
            if (!detail::NumberFits<U>(j))
                return ctx.Error(fmt::format("{} is out of range", JsonExcerpt(j)));
            v = static_cast<E>(j.get<U>());
        } else if (j.is_string()) {
            auto found = EnumNames<E>::FromName(j.get<std::string>());
            if (!found) return ctx.Error(fmt::format("unknown value {}", JsonExcerpt(j)));
            v = *found;
        } else {
            ctx.Error(fmt::format("expected a name or a number, got {}", JsonExcerpt(j)));
        }
    }
    static Json Write(const E& v, const WriteContext&) {
        // The number is the fallback for values without a name, and Read takes either form back.
        if (auto name = EnumNames<E>::ToName(v)) return std::string(*name);
        return static_cast<std::underlying_type_t<E>>(v);
    }
    static void Copy(const E& from, E& to, const CopyContext&) { to = from; }
};

namespace detail {

// Reads `count` numbers from an array (or named members from an object) into `out`.
bool ReadFloats(const Json& j, float* out, int count, const char* const* names, ReadContext& ctx);
Json WriteFloats(const float* in, int count);

}  // namespace detail

template <>
struct FieldCodec<math::Vec2> {
    static void Read(const Json& j, math::Vec2& v, ReadContext& ctx) {
        static const char* const names[] = {"x", "y"};
        // Starts from the current value, because an object may name only one member: {"y": 2}
        // turns (1, 5) into (1, 2). The field is assigned only when the whole read succeeds.
        float f[2] = {v.x, v.y};
        if (detail::ReadFloats(j, f, 2, names, ctx)) v = {f[0], f[1]};
    }
    static Json Write(const math::Vec2& v, const WriteContext&) {
        const float f[2] = {v.x, v.y};
        return detail::WriteFloats(f, 2);
    }
    static void Copy(const math::Vec2& from, math::Vec2& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<math::Vec3> {
    static void Read(const Json& j, math::Vec3& v, ReadContext& ctx) {
        static const char* const names[] = {"x", "y", "z"};
        // Filled beforehand for the same reason as in Vec2: members that an object leaves out keep
        // their values.
        float f[3] = {v.x, v.y, v.z};
        if (detail::ReadFloats(j, f, 3, names, ctx)) v = {f[0], f[1], f[2]};
    }
    static Json Write(const math::Vec3& v, const WriteContext&) {
        const float f[3] = {v.x, v.y, v.z};
        return detail::WriteFloats(f, 3);
    }
    static void Copy(const math::Vec3& from, math::Vec3& to, const CopyContext&) { to = from; }
};

/// Rotations read as Euler degrees [x, y, z] or as a quaternion [x, y, z, w]; they write as the
/// quaternion, which keeps them exact.
template <>
struct FieldCodec<math::Quat> {
    static void Read(const Json& j, math::Quat& q, ReadContext& ctx);
    static Json Write(const math::Quat& q, const WriteContext&) {
        // Always four numbers, with w last as Read expects; a list of three would be read back as
        // Euler degrees.
        const float f[4] = {q.x, q.y, q.z, q.w};
        return detail::WriteFloats(f, 4);
    }
    static void Copy(const math::Quat& from, math::Quat& to, const CopyContext&) { to = from; }
};

/// Colours read as [r, g, b(, a)] in 0..1 or as "#rrggbb(aa)".
template <>
struct FieldCodec<math::ColorRGBA> {
    static void Read(const Json& j, math::ColorRGBA& c, ReadContext& ctx);
    static Json Write(const math::ColorRGBA& c, const WriteContext&) {
        // Alpha is written even when it is 1, so the list reads back through the four-number form,
        // in the same order.
        const float f[4] = {c.r, c.g, c.b, c.a};
        return detail::WriteFloats(f, 4);
    }
    static void Copy(const math::ColorRGBA& from, math::ColorRGBA& to, const CopyContext&) {
        to = from;
    }
};

// Lists of any length. Reading replaces the whole list, and anything but a JSON list is refused
// before the old items are touched.
template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Error(fmt::format("expected a list, got {}", JsonExcerpt(j)));
        // The old items may hold slots of references still to be resolved: they move aside
        // whole (their storage and all nested storage keep their addresses) instead of dying.
        if (!v.empty()) ctx.KeepUntilResolved(std::make_shared<std::vector<V>>(std::move(v)));
        v.clear();
        // Growing from empty makes every item afresh, so a member missing from an item's JSON gets
        // its default and not the value of the old item at that index.
        v.resize(j.size());
        std::string base = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            // Gives errors the item's place, such as "waypoints[2]"; codecs of nested items extend
            // this path further.
            ctx.field = fmt::format("{}[{}]", base, i);
            FieldCodec<V>::Read(j[i], v[i], ctx);
        }
        // Put back so that whatever the caller reads or reports next does not carry the last
        // item's index.
        ctx.field = base;
    }
    static Json Write(const std::vector<V>& v, const WriteContext& w) {
        // Made a list explicitly, so an empty vector writes as [] and not as null.
        Json out = Json::array();
        for (const V& item : v) out.push_back(FieldCodec<V>::Write(item, w));
        return out;
    }
    // Items go through their own codec and not a plain vector assignment, so that those which need
    // the CopyContext receive it. Surplus items in `to` are dropped by the resize.
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const CopyContext& ctx) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<V>::Copy(from[i], to[i], ctx);
    }
};

// Lists of a fixed length: the JSON must have exactly N items, or nothing is read.
template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
    static void Read(const Json& j, std::array<V, N>& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            return ctx.Error(fmt::format("expected a list of {}, got {}", N, JsonExcerpt(j)));
        // Items are read in place, without being reset first as in the vector codec: a record item
        // keeps the members its JSON leaves out, and a refused number keeps its old value while
        // the items after it are still read.
        for (size_t i = 0; i < N; ++i) FieldCodec<V>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::array<V, N>& v, const WriteContext& w) {
        Json out = Json::array();
        for (const V& item : v) out.push_back(FieldCodec<V>::Write(item, w));
        return out;
    }
    static void Copy(const std::array<V, N>& from, std::array<V, N>& to, const CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldCodec<V>::Copy(from[i], to[i], ctx);
    }
};

}  // namespace engine
