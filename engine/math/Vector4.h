/*
 * Holds four floats as a plain value and does componentwise arithmetic on them, nearly all of it
 * inline. Normalizing, moving and projecting each test for a near-zero length before dividing, so
 * degenerate input gives a defined result instead of NaN. Implicit conversions let the smaller
 * vectors be passed where this one is expected, and the reverse.
 */
#pragma once
#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// 4D vector (also homogeneous points and matrix rows/columns).
// operator== is approximate (squared distance < 1e-10); Equals() is exact.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w becomes 0, which in homogeneous use means a direction that translation leaves alone. A
    // point needs w = 1 given explicitly.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0) {}
    // Implicit both ways with Vector3 and Vector2 (missing components 0, extra ones dropped).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0), w(0) {}
    // Drops w without dividing by it, so a projected point needs its perspective divide done
    // beforehand.
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }
    static constexpr Vector4 PositiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector4 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    // The double parentheses in At's return type make it a reference, so v[3] = 1 writes to w. The
    // const overload returns a copy.
    float& operator[](int i) { return At(*this, i); }
    float operator[](int i) const { return At(*this, i); }
    // The body of both index operators; Self carries the constness.
    template <class Self>
    static auto At(Self& v, int i) -> decltype((v.x)) {
        switch (i) {
            case 0: return v.x;
            case 1: return v.y;
            case 2: return v.z;
            case 3: return v.w;
            // Negative indices land here too, as do any above 3.
            default: throw std::out_of_range("Invalid Vector4 index!");
        }
    }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        float mag = Magnitude();
        // A NaN length fails this comparison as well, so the result is then zero rather than NaN.
        if (mag > kEpsilon) return {x / mag, y / mag, z / mag, w / mag};
        return {0, 0, 0, 0};
    }
    void Normalize() { *this = Normalized(); }
    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }
    // Plain float comparison: 0 equals -0, and a vector with a NaN component is not equal even to
    // itself.
    bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    std::string ToString() const;

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    // A t outside [0, 1] runs on past the ends: from 0 to 10, t = 1.5 gives 15.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Moving from the origin toward (3, 4, 0, 0) by at most 2 gives sq = 25, k = 0.4 and the
    // result (1.2, 1.6, 0, 0).
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d{target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w};
        float sq = d.SqrMagnitude();
        // Returning target itself avoids rounding error at arrival, and the zero test prevents a
        // division by zero below. A negative delta skips the arrival test and moves away from the
        // target.
        if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        float k = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k, current.w + d.w * k};
    }
    // b need not be unit length because k divides by its squared length: a = (2, 3, 0, 0) on b =
    // (4, 0, 0, 0) gives k = 8 / 16 and the result (2, 0, 0, 0).
    static Vector4 Project(const Vector4& a, const Vector4& b) {
        float sq = Dot(b, b);
        if (sq < Mathf::Epsilon) return {0, 0, 0, 0};
        float k = Dot(a, b) / sq;
        return {b.x * k, b.y * k, b.z * k, b.w * k};
    }
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// The sum is complete before a is overwritten, so a += a works.
inline Vector4& operator+=(Vector4& a, const Vector4& b) { a = a + b; return a; }
inline Vector4& operator-=(Vector4& a, const Vector4& b) { a = a - b; return a; }
inline Vector4& operator*=(Vector4& a, float d) { a = a * d; return a; }
// d is a copy, so v /= v.x divides all components by the old x.
inline Vector4& operator/=(Vector4& a, float d) { a = a / d; return a; }
// Approximate equality does not carry over: a == b and b == c can hold while a != c, so it does
// not suit hashing or ordered keys. Equal infinities subtract to NaN and compare as different
// here; Equals handles them.
inline bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).SqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon;
}
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
