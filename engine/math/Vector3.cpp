/*
 * Turns and frames vectors in ways too long for the header. Interpolation and bounded turning
 * split a vector into direction and length, turn the unit direction with RotateAbout about an axis
 * orthogonal to both inputs, then multiply the new length back in. Inputs that give no usable
 * axis, being nearly zero or nearly parallel, fall back on straight-line movement.
 */
#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

namespace {
// Rotation of v about the unit axis k by angle radians (Rodrigues; same sense as Quaternion::AngleAxis).
Vector3 RotateAbout(const Vector3& v, const Vector3& k, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Vector3 kxv = Vector3::Cross(k, v);
    float kdv = Vector3::Dot(k, v);
    return v * c + kxv * s + k * (kdv * (1.0f - c));
}
// Moves a length toward rhs without overshooting: from 5 to 2 with a delta of 1 gives 4, with a
// delta of 10 gives 2. A negative delta moves it away from rhs.
float ClampedMove(float lhs, float rhs, float clampedDelta) {
    float delta = rhs - lhs;
    if (delta > 0.0f) return lhs + Mathf::Min(delta, clampedDelta);
    return lhs - Mathf::Min(-delta, clampedDelta);
}
}  // namespace

Vector3 Vector3::OrthoNormalVector(const Vector3& n) {
    constexpr float kOneOverSqrt2 = 0.70710678118654752440f;
    // For a unit n, the chosen branch divides by a root of at least about 0.707, so never by
    // nearly zero. For n = (0, 0, 1) the result is (0, -1, 0).
    if (std::fabs(n.z) > kOneOverSqrt2) {
        // in the y-z plane
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    // in the x-y plane
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float aMag = a.Magnitude();
    float bMag = b.Magnitude();
    if (aMag < kEpsilon || bMag < kEpsilon) return LerpUnclamped(a, b, t);
    float mag = Mathf::LerpUnclamped(aMag, bMag, t);
    float d = Dot(a, b) / (aMag * bMag);
    // Nearly parallel vectors have a cross product too short to normalise into an axis. The test
    // also keeps a d rounded above 1 away from acos.
    if (d > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 aNorm = a / aMag;
    if (d < -1.0f + kEpsilon) {
        // Opposite directions: turn half a circle about some axis orthogonal to a.
        Vector3 axis = OrthoNormalVector(aNorm);
        return RotateAbout(aNorm, axis, Mathf::PI * t) * mag;
    }
    // With a = (2, 0, 0), b = (0, 4, 0) and t = 0.5, the axis is +z, the angle 45 degrees and the
    // length 3, giving about (2.12, 2.12, 0).
    Vector3 axis = Cross(a, b).Normalized();
    float angle = std::acos(d) * t;
    return RotateAbout(aNorm, axis, angle) * mag;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float aMag = current.Magnitude();
    float bMag = target.Magnitude();
    if (aMag > kEpsilon && bMag > kEpsilon) {
        Vector3 aNorm = current / aMag;
        Vector3 bNorm = target / bMag;
        float d = Dot(aNorm, bNorm);
        if (d > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
        if (d < -1.0f + kEpsilon) {
            Vector3 axis = OrthoNormalVector(aNorm);
            return RotateAbout(aNorm, axis, maxRadiansDelta) * ClampedMove(aMag, bMag, maxMagnitudeDelta);
        }
        float angle = std::acos(d);
        Vector3 axis = Cross(aNorm, bNorm).Normalized();
        // Min ends the turn exactly at the target direction, while the length moves at its own
        // rate.
        return RotateAbout(aNorm, axis, Mathf::Min(maxRadiansDelta, angle)) *
               ClampedMove(aMag, bMag, maxMagnitudeDelta);
    }
    return MoveTowards(current, target, maxMagnitudeDelta);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    float mag = normal.Magnitude();
    if (mag > kEpsilon)
        normal /= mag;
    else
        normal = {1, 0, 0};
    // Removing the part along normal leaves the orthogonal rest: normal (0, 2, 0) and tangent (1,
    // 1, 0) become (0, 1, 0) and (1, 0, 0). A tangent that was zero or parallel to normal leaves
    // almost nothing and is replaced.
    float d = Dot(normal, tangent);
    tangent -= normal * d;
    mag = tangent.Magnitude();
    if (mag < kEpsilon)
        tangent = OrthoNormalVector(normal);
    else
        tangent /= mag;
}

// The binormal keeps the side it was given on, so the frame may have either handedness. Only a
// binormal lying in the plane of the other two is replaced by their cross product.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    float d0 = Dot(normal, binormal);
    float d1 = Dot(tangent, binormal);
    binormal -= normal * d0 + tangent * d1;
    float mag = binormal.Magnitude();
    if (mag > kEpsilon)
        binormal /= mag;
    else
        binormal = Cross(normal, tangent);
}

}  // namespace engine
