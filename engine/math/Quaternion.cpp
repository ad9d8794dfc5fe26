/*
 * Converts rotations between quaternions, matrices, Euler angles, angle-axis pairs and directions,
 * and interpolates between them. LookRotation builds an orthonormal basis for FromRotationMatrix,
 * and hands over to FromToRotation when up yields no right axis. FromToRotation in turn reaches
 * the matrix route for nearly opposite directions. Builders finish with the header's Normalize or
 * return the identity for directions without length. No state is kept between calls.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {
float WrapDegrees360(double deg) {
    // fmod keeps the sign of its input and lands within (-360, 360), so one addition is enough:
    // -450 becomes -90, then 270.
    double a = std::fmod(deg, 360.0);
    if (a < 0.0) a += 360.0;
    float f = static_cast<float>(a) + 0.0f;  // + 0 turns -0 into 0
    if (f >= 360.0f) f = 0.0f;               // values just below 360 that round to it in float
    return f;
}
}  // namespace

// Solves for the component known to be large first, then divides the others by s, which is four
// times that component. With trace > 0 that is w; otherwise the largest diagonal entry picks x, y
// or z. For orthonormal input s is thus at least 2. A half turn about y has diagonal (-1, 1, -1),
// takes the m11 branch with s = 4 and gives (0, 1, 0, 0).
Quaternion Quaternion::FromRotationMatrix(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
    const float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    const float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    const float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Vector3 Quaternion::EulerAngles() const {
    // R = Ry(y) * Rx(x) * Rz(z): m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    // A quaternion without length holds no rotation, and dividing by n would give NaN.
    if (n < 1e-30) return {0, 0, 0};
    qx /= n; qy /= n; qz /= n; qw /= n;
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m01 = 2.0 * (qx * qy - qw * qz);
    double m02 = 2.0 * (qx * qz + qw * qy);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m20 = 2.0 * (qx * qz - qw * qy);
    double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    (void)m01;
    // The root is never negative, so x comes out between -90 and 90 before wrapping; -30 is
    // returned as 330.
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ax, ay, az;
    constexpr double kRad2Deg = 57.29577951308232;
    if (cosX > 1e-6) {
        ax = std::atan2(-m12, cosX);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y -+ z is defined; put it all in y.
        ax = m12 < 0 ? 1.5707963267948966 : -1.5707963267948966;
        // With cos x near 0, m02, m22, m10 and m11 vanish, while m00 and m20 still hold the
        // combined turn. Angles (90, 50, 20) come back as (90, 30, 0).
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees360(ax * kRad2Deg), WrapDegrees360(ay * kRad2Deg), WrapDegrees360(az * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Rounding can leave w just outside [-1, 1], where acos gives NaN. The sign of w is kept, so w
    // = -0.5 reads as 240 degrees.
    float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
    if (s > 0.00001f)
        axis = {q.x / s, q.y / s, q.z / s};
    else
        axis = {1, 0, 0};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    float rMag = r.Magnitude();
    // up is not normalised, so a zero or very short up lands here as well as a parallel one.
    if (rMag < Vector3::kEpsilon) return FromToRotation(Vector3::Forward(), f);
    r /= rMag;
    // f and r are perpendicular unit vectors, so u needs no normalising; it replaces the caller's
    // up, which may lean towards f.
    Vector3 u = Vector3::Cross(f, r);
    return FromRotationMatrix(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    Vector3 from = fromDirection.Normalized();
    Vector3 to = toDirection.Normalized();
    if (from.SqrMagnitude() == 0.0f || to.SqrMagnitude() == 0.0f) return Identity();
    float d = Vector3::Dot(from, to);
    // Beyond about 172 degrees both the cross product and 1 + d shrink towards zero and the axis
    // drowns in rounding.
    if (d > -0.99f) {
        // Half-way quaternion: (from x to, 1 + from . to), normalised.
        Vector3 c = Vector3::Cross(from, to);
        return Normalize(Quaternion{c.x, c.y, c.z, 1.0f + d});
    }
    // (Nearly) opposite: two reflections through the coordinate axis least aligned with from
    // (Moller & Hughes, "Efficiently building a matrix to rotate one vector to another").
    Vector3 a{std::fabs(from.x), std::fabs(from.y), std::fabs(from.z)};
    Vector3 xAxis;
    if (a.x < a.y)
        xAxis = a.x < a.z ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    else
        xAxis = a.y < a.z ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    // The chosen axis is far from both from and to, which keeps u and v long enough to divide by.
    // Up to Down picks z, giving u = (0, -1, 1), v = (0, 1, 1) and the matrix diag(1, -1, -1).
    Vector3 u = xAxis - from;
    Vector3 v = xAxis - to;
    float c1 = 2.0f / Vector3::Dot(u, u);
    float c2 = 2.0f / Vector3::Dot(v, v);
    float c3 = c1 * c2 * Vector3::Dot(u, v);
    float m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = (i == j ? 1.0f : 0.0f) - c1 * u[i] * u[j] - c2 * v[i] * v[j] + c3 * v[i] * u[j];
    return FromRotationMatrix({m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation; negating b when the dot is negative selects the shorter arc.
    if (d < 0.0f) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    // Near-equal inputs make sin(angle) approach zero, so linear weights take over and the final
    // Normalize restores unit length.
    if (d < 0.9995f) {
        float angle = std::acos(Mathf::Min(d, 1.0f));
        float inv = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inv;
        wb = std::sin(t * angle) * inv;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    return Normalize(Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on to once Angle treats the two as equal.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
