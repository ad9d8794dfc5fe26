/*
 * Holds colours as four floats or four bytes, with component-wise arithmetic, blending and
 * conversions between the two forms. Calculations run on the float form, which does not clamp, so
 * intermediate results may leave [0, 1]; the range is enforced on conversion to bytes. Those
 * conversions are implicit in both directions, so a colour can lose precision without a cast
 * showing it. The arithmetic operators treat alpha like the other components, whereas the
 * colour-space, brightness and HSV functions work on red, green and blue.
 */
#pragma once
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

// Float RGBA colour, components nominally in [0, 1]. The default value is (0, 0, 0, 0) ("clear"), as in
// the engine this stands in for; Color(r, g, b) has alpha 1.
// operator== is approximate (as Vector4: squared distance < 1e-10); Equals() is exact.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    // Conversions to and from Vector4 are explicit, so the two types mix only where the code
    // spells it out, as operator== does.
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Not the pure (1, 1, 0): green is a little below 1 and blue a little above 0.
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Assignments reach the component because the doubled parentheses in At's decltype yield a
    // reference: float& for a mutable colour, const float& for a const one.
    float& operator[](int i) { return At(*this, i); }
    float operator[](int i) const { return At(*this, i); }
    // The body of both index operators; Self carries the constness.
    template <class Self>
    static auto At(Self& v, int i) -> decltype((v.r)) {
        switch (i) {
            case 0: return v.r;
            case 1: return v.g;
            case 2: return v.b;
            case 3: return v.a;
            // An index outside 0..3 throws on reads and writes alike.
            default: throw std::out_of_range("Invalid Color index!");
        }
    }

    // A NaN component makes this false even against the same colour.
    bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // The weights add up to 1, so white gives 1 and pure green 0.587.
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // Alpha is coverage rather than light intensity, so both colour-space conversions pass it
    // through unchanged.
    Color Linear() const {
        return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
    }
    Color Gamma() const {
        return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
    }
    std::string ToString() const;

    // Values of t outside [0, 1] extrapolate: 0.2 to 0.6 at t = 1.5 gives 0.8.
    static Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // Hue, saturation and value in [0, 1]; alpha 1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Grey and black give hue 0 and saturation 0. Alpha is not returned, so callers that need it
    // must keep it themselves.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
};

// Alpha is summed too: adding two opaque colours gives alpha 2.
inline Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
inline Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
inline Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
inline Color operator*(float d, const Color& x) { return x * d; }
inline Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
// The compound forms go through the binary operators, so a change to one of those carries over
// here.
inline Color& operator+=(Color& x, const Color& y) { x = x + y; return x; }
inline Color& operator-=(Color& x, const Color& y) { x = x - y; return x; }
inline Color& operator*=(Color& x, const Color& y) { x = x * y; return x; }
inline Color& operator*=(Color& x, float d) { x = x * d; return x; }
// Approximate equality is not transitive: a may equal b and b equal c while a differs from c, so
// it does not suit hashing or grouping.
inline bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
inline bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// 8-bit RGBA colour. From Color: each component clamped to [0, 1], times 255, rounded (half to even);
// to Color: divided by 255.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Clamping comes before the cast because converting a float outside the byte range is
    // undefined. A component of 0.5 becomes 127.5 and rounds to 128.
    Color32(const Color& c)
        : r(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.r) * 255.0f))),
          g(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.g) * 255.0f))),
          b(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.b) * 255.0f))),
          a(static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(c.a) * 255.0f))) {}
    // A round trip is not exact for every float: 0.5 is stored as 128 and returns as about 0.502.
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    // Compares bytes exactly, unlike Color's operator==.
    bool operator==(const Color32&) const = default;
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace engine
