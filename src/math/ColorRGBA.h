/*
 * A four-channel float colour with constexpr arithmetic that treats alpha like the other channels.
 * Nothing is clamped, so results may leave 0..1; Lerp needs this for its differences, which can be
 * negative.
 */
#pragma once

namespace math {

struct ColorRGBA {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr ColorRGBA operator+(ColorRGBA o) const {
        return {r + o.r, g + o.g, b + o.b, a + o.a};
    }
    constexpr ColorRGBA operator-(ColorRGBA o) const {
        return {r - o.r, g - o.g, b - o.b, a - o.a};
    }
    constexpr ColorRGBA operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const ColorRGBA&) const = default;

    // `t` is not clamped, so 1.5 goes past y. A channel going from 0.2 to 0.6 at t = 0.25 gives
    // 0.2 + 0.4 * 0.25 = 0.3.
    static constexpr ColorRGBA Lerp(ColorRGBA x, ColorRGBA y, float t) { return x + (y - x) * t; }
    /// A colour from 0..255 channels, as pickers show them.
    static constexpr ColorRGBA Bytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static constexpr ColorRGBA White() { return {1, 1, 1, 1}; }
    static constexpr ColorRGBA Black() { return {0, 0, 0, 1}; }
    static constexpr ColorRGBA Clear() { return {0, 0, 0, 0}; }
};

}  // namespace math
