#pragma once
#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// 3D vector in the engine's left-handed space: x right, y up, z forward.
// Cross(Forward(), Up()) == Left().
// operator== is approximate (squared distance < 1e-10); Equals() is exact.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    // Normalising a vector of this length or less gives zero.
    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
    // Implicit both ways, as in the engine this stands in for: z = 0, and z dropped.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0) {}
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector3 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    float& operator[](int i) { return At(*this, i); }
    float operator[](int i) const { return At(*this, i); }
    // The body of both index operators; Self carries the constness.
    template <class Self>
    static auto At(Self& v, int i) -> decltype((v.x)) {
        switch (i) {
            case 0: return v.x;
            case 1: return v.y;
            case 2: return v.z;
            default: throw std::out_of_range("Invalid Vector3 index!");
        }
    }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit vector, or zero when the length is 1e-5 or less.
    Vector3 Normalized() const {
        float mag = Magnitude();
        if (mag > kEpsilon) return {x / mag, y / mag, z / mag};
        return {0, 0, 0};
    }
    void Normalize() { *this = Normalized(); }
    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }
    bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    std::string ToString() const;

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Normalize(const Vector3& v) { return v.Normalized(); }
    static float Magnitude(const Vector3& v) { return v.Magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.SqrMagnitude(); }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        float dx = target.x - current.x, dy = target.y - current.y, dz = target.z - current.z;
        float sq = dx * dx + dy * dy + dz * dz;
        if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        float k = maxDistanceDelta / std::sqrt(sq);
        return {current.x + dx * k, current.y + dy * k, current.z + dz * k};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sq = v.SqrMagnitude();
        if (sq > maxLength * maxLength) {
            float k = maxLength / std::sqrt(sq);
            return {v.x * k, v.y * k, v.z * k};
        }
        return v;
    }
    // Projection of v onto the line of onNormal (zero when onNormal is zero).
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        float sq = Dot(onNormal, onNormal);
        if (sq < Mathf::Epsilon) return {0, 0, 0};
        float k = Dot(v, onNormal) / sq;
        return {onNormal.x * k, onNormal.y * k, onNormal.z * k};
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        float sq = Dot(planeNormal, planeNormal);
        if (sq < Mathf::Epsilon) return v;
        float k = Dot(v, planeNormal) / sq;
        return {v.x - planeNormal.x * k, v.y - planeNormal.y * k, v.z - planeNormal.z * k};
    }
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        float f = -2.0f * Dot(inNormal, inDirection);
        return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y, f * inNormal.z + inDirection.z};
    }
    // Unsigned angle in degrees in [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        float den = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (den < kEpsilonNormalSqrt) return 0.0f;
        float d = Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }
    // Angle(from, to) with the sign of Dot(axis, Cross(from, to)) (a zero dot counts as positive).
    // Seen from the tip of axis looking down it (left-handed), positive angles turn clockwise.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        float unsignedAngle = Angle(from, to);
        return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
    }

    // Spherical interpolation of directions; the length is interpolated linearly. Opposite vectors
    // turn about OrthoNormalVector(from). Slerp clamps t to [0, 1], SlerpUnclamped does not.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Rotates current toward target by at most maxRadiansDelta (radians) and changes its length by at
    // most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Makes normal unit and tangent unit and orthogonal to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);
    // Some unit vector orthogonal to the unit vector n.
    static Vector3 OrthoNormalVector(const Vector3& n);

    // Smooth-damp component by component (each component as Mathf::SmoothDamp, maxSpeed limiting each
    // component's change); deltaTime <= 0 returns current with the velocity unchanged.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, const Vector3& b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
inline Vector3& operator-=(Vector3& a, const Vector3& b) { a.x -= b.x; a.y -= b.y; a.z -= b.z; return a; }
inline Vector3& operator*=(Vector3& a, float d) { a.x *= d; a.y *= d; a.z *= d; return a; }
inline Vector3& operator/=(Vector3& a, float d) { a.x /= d; a.y /= d; a.z /= d; return a; }
// Approximate: squared distance < 1e-10 (use Equals for exact comparison).
inline bool operator==(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < Vector3::kEpsilon * Vector3::kEpsilon;
}
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

// Component-wise smooth-damp for vectors lives in Mathf as well, so overloads can be added there.
namespace Mathf {
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, deltaTime),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, deltaTime)};
}
inline Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    return Vector2::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
}  // namespace Mathf

inline Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                                   float smoothTime, float maxSpeed, float deltaTime) {
    return Mathf::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
