/*
 * Holds a pair of floats as a plain value, with the arithmetic, length, interpolation and angle
 * helpers that work on it. Normalize does its work in place and Normalized applies it to a copy;
 * Lerp clamps t and passes on to LerpUnclamped, and SignedAngle adds a sign to Angle. Tiny vectors
 * are caught by two thresholds, so normalising or measuring an angle does not divide by a length
 * near zero.
 */
#pragma once
#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

// 2D vector. operator== is approximate (squared distance < 1e-10); Equals() is exact.
struct Vector2 {
    float x = 0, y = 0;

    // Serves both as the shortest length Normalize accepts and, squared, as the tolerance of
    // operator==.
    static constexpr float kEpsilon = 0.00001f;
    // Compared with the product of two lengths in Angle, so it is far smaller than kEpsilon: two
    // vectors of length 1e-6 give 1e-12 and still get an angle.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // A Vector3 converts implicitly to a Vector2 (z dropped) and back (z = 0): see Vector3.h.

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 NegativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // The doubled parentheses in At's decltype make it return a reference, so v[1] = 3 writes to
    // y.
    float& operator[](int i) { return At(*this, i); }
    float operator[](int i) const { return At(*this, i); }
    // The body of both index operators; Self carries the constness.
    template <class Self>
    static auto At(Self& v, int i) -> decltype((v.x)) {
        switch (i) {
            case 0: return v.x;
            case 1: return v.y;
            default: throw std::out_of_range("Invalid Vector2 index!");
        }
    }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    Vector2 Normalized() const {
        Vector2 v = *this;
        v.Normalize();
        return v;
    }
    void Normalize() {
        float mag = Magnitude();
        // (3, 4) has length 5 and becomes (0.6, 0.8). A vector of length kEpsilon or less becomes
        // zero, as does one whose length is NaN, because the comparison fails. Callers can
        // therefore test for a zero result.
        if (mag > kEpsilon) {
            x /= mag;
            y /= mag;
        } else {
            x = y = 0;
        }
    }
    void Set(float nx, float ny) { x = nx; y = ny; }
    bool Equals(const Vector2& o) const { return x == o.x && y == o.y; }
    std::string ToString() const;

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // t outside [0, 1] extrapolates along the line: t = 2 gives the point as far beyond b as a is
    // before it.
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static float Distance(const Vector2& a, const Vector2& b) {
        float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        float dx = target.x - current.x, dy = target.y - current.y;
        float sq = dx * dx + dy * dy;
        // sq == 0 must return early because dist is a divisor below. The sign test is needed since
        // squaring hides it: a delta of -5 at distance 3 would otherwise jump to the target
        // instead of stepping away from it.
        if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        float dist = std::sqrt(sq);
        // From (0, 0) to (3, 4) with a delta of 2, the step is (1.2, 1.6).
        return {current.x + dx / dist * maxDistanceDelta, current.y + dy / dist * maxDistanceDelta};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sq = v.SqrMagnitude();
        // Comparing squares leaves the root to vectors that really need shortening: (6, 8) with
        // maxLength 5 becomes (3, 4).
        if (sq > maxLength * maxLength) {
            float mag = std::sqrt(sq);
            return {v.x / mag * maxLength, v.y / mag * maxLength};
        }
        return v;
    }
    // normal must have unit length, or the result is scaled wrongly. dir (1, -1) against normal
    // (0, 1) gives f = 2 and the result (1, 1).
    static Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
        float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y};
    }
    // Rotated 90 degrees counter-clockwise.
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        float den = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (den < kEpsilonNormalSqrt) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns
        // NaN.
        float d = Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }
    // Positive counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The sign comes from the z part of the 3D cross product: (1, 0) to (0, 1) gives 90, and
        // the reverse gives -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    // Each axis is damped on its own, so maxSpeed is applied to x and y separately and not to the
    // length of the velocity. The caller keeps velocity and passes the same variable on the next
    // call.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
        return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, deltaTime),
                Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, deltaTime)};
    }
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
// Multiplies component by component, like Scale; use Dot for the scalar product.
inline Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// Also per component, so a zero in b gives an infinity or NaN on that axis.
inline Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
inline Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
inline Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
inline Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
inline Vector2& operator+=(Vector2& a, const Vector2& b) { a.x += b.x; a.y += b.y; return a; }
inline Vector2& operator-=(Vector2& a, const Vector2& b) { a.x -= b.x; a.y -= b.y; return a; }
inline Vector2& operator*=(Vector2& a, float d) { a.x *= d; a.y *= d; return a; }
inline Vector2& operator/=(Vector2& a, float d) { a.x /= d; a.y /= d; return a; }
// Closeness does not chain: points at x = 0, 0.000008 and 0.000016 equal their neighbours, yet the
// outer two differ. A NaN difference compares as unequal, which includes subtracting equal
// infinities; Equals matches those.
inline bool operator==(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < Vector2::kEpsilon * Vector2::kEpsilon;
}
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
