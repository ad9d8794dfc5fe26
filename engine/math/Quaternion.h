#pragma once
#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Rotation quaternion (x, y, z: vector part, w: scalar part); the default value is the identity.
// Angles are in degrees. Rotations follow the left-handed convention of the engine: AngleAxis(90, Up())
// turns Forward() into Right(). q1 * q2 rotates by q2 first, then by q1.
// operator== is approximate (Dot(a, b) > 1 - 1e-6; q and -q are not ==); Equals() is exact.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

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
            default: throw std::out_of_range("Invalid Quaternion index!");
        }
    }

    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }
    bool Equals(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    std::string ToString() const;

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static bool IsEqualUsingDot(float dot) { return dot > 1.0f - kEpsilon; }

    // Rotation by z degrees about z, then x degrees about x, then y degrees about y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        float hx = xDeg * (Mathf::Deg2Rad * 0.5f), hy = yDeg * (Mathf::Deg2Rad * 0.5f), hz = zDeg * (Mathf::Deg2Rad * 0.5f);
        float sx = std::sin(hx), cx = std::cos(hx);
        float sy = std::sin(hy), cy = std::cos(hy);
        float sz = std::sin(hz), cz = std::cos(hz);
        // AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward)
        return {cy * sx * cz + sy * cx * sz,
                sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz,
                cy * cx * cz + sy * sx * sz};
    }
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // Euler angles (x, y, z) in degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation.
    // At gimbal lock (x = +-90) z reads 0.
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }

    // Rotation of angle degrees about axis (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
        float mag = axis.Magnitude();
        if (mag < Vector3::kEpsilon) return Identity();
        float half = angleDeg * (Mathf::Deg2Rad * 0.5f);
        float s = std::sin(half) / mag;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }
    // Angle in degrees in [0, 360] and unit axis; axis (1, 0, 0) when the rotation is (nearly) none.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    // Rotation whose forward (z) axis points along forward and whose up (y) axis lies in the plane of
    // forward and up. A zero forward gives the identity; up parallel to forward gives
    // FromToRotation(Forward(), forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::Up()) { *this = LookRotation(view, up); }
    // Shortest rotation turning direction from into direction to. Opposite directions turn 180
    // degrees about an axis orthogonal to from (FromToRotation(Up(), Down()) == (1, 0, 0, 0)).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }
    // Rotation of the orthonormal matrix whose columns are right, up and forward (the images of
    // Right(), Up() and Forward()); the result is normalised.
    static Quaternion FromRotationMatrix(const Vector3& right, const Vector3& up, const Vector3& forward);

    static Quaternion Inverse(const Quaternion& q) {
        float sq = Dot(q, q);
        if (sq == 1.0f) return {-q.x, -q.y, -q.z, q.w};
        if (sq < Mathf::Epsilon) return Identity();
        float k = 1.0f / sq;
        return {-q.x * k, -q.y * k, -q.z * k, q.w * k};
    }
    static Quaternion Normalize(const Quaternion& q) {
        float mag = std::sqrt(Dot(q, q));
        if (mag < Mathf::Epsilon) return Identity();
        return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
    }
    void Normalize() { *this = Normalize(*this); }
    Quaternion Normalized() const { return Normalize(*this); }

    // Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; Lerp clamps t to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        float s = Dot(a, b) < 0.0f ? -t : t;
        float u = 1.0f - t;
        return Normalize(Quaternion{a.x * u + b.x * s, a.y * u + b.y * s, a.z * u + b.z * s, a.w * u + b.w * s});
    }
    // Turns from toward to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    // Angle in degrees between two rotations; 0 when |Dot| > 0.999999.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
        return IsEqualUsingDot(d) ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
};

inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quaternion& operator*=(Quaternion& a, const Quaternion& b) { a = a * b; return a; }

// Rotates the vector v by the (unit) rotation q: with u = (q.x, q.y, q.z) and t = 2 Cross(u, v),
// the result is v + q.w t + Cross(u, t) (the same as q (v, 0) q^-1 for a unit q).
inline Vector3 operator*(const Quaternion& q, const Vector3& v) {
    float tx = 2.0f * (q.y * v.z - q.z * v.y);
    float ty = 2.0f * (q.z * v.x - q.x * v.z);
    float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty),
            v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

// Approximate: Dot(a, b) > 1 - 1e-6 (use Equals for exact comparison).
inline bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::IsEqualUsingDot(Quaternion::Dot(a, b)); }
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
