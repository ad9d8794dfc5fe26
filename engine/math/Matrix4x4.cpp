/*
 * Implements the larger Matrix4x4 operations: inversion, decomposition into rotation and scale,
 * plane transforms, and view and projection matrices. Determinant and both inverses work in double
 * and round to float at the end, except for the translation in InverseAffine. A failed inversion
 * is signalled by a zero matrix, not an exception, and TransformPlane passes that on as a zero
 * plane. Rotation builds on the signed result of LossyScale, so the sign rule there must stay in
 * step with it.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Plane.h"

namespace engine {

namespace {
struct M4d {
    double a[16];  // column-major
};
// Keeps the index order row + 4 * column, which the cofactor formulas below rely on.
M4d ToDouble(const Matrix4x4& m) {
    M4d d;
    for (int i = 0; i < 16; ++i) d.a[i] = m[i];
    return d;
}
}  // namespace

// Expands along column 0 (m[0] to m[3]) with the same cofactors as the first row of Inverse. The
// result is narrowed to float, so it can underflow: a 3x3 scale of 1e-20 per axis has determinant
// 1e-60 and returns 0, though Inverse still succeeds.
float Matrix4x4::Determinant() const {
    M4d d = ToDouble(*this);
    const double* m = d.a;
    double inv0 = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                  m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    double inv4 = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                  m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    double inv8 = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                  m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    double inv12 = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                   m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    return static_cast<float>(m[0] * inv0 + m[1] * inv4 + m[2] * inv8 + m[3] * inv12);
}

// Builds the adjugate, the transposed cofactor matrix, and divides it by the determinant. Entries
// are column-major like the input, so inv[4] is row 0, column 1.
Matrix4x4 Matrix4x4::Inverse() const {
    M4d d = ToDouble(*this);
    const double* m = d.a;
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Row 0 of the adjugate times column 0 of the matrix gives the determinant without further
    // cofactors.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The zero test is exact, without tolerance, so a nearly singular matrix still gets an
    // inverse, possibly with huge entries. Infinite or NaN determinants also end here.
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    double invDet = 1.0 / det;
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(inv[i] * invDet);
    return r;
}

// Inverts the 3x3 part by cofactors, then derives the translation. The input's bottom row is never
// read, so a projection matrix needs Inverse instead.
Matrix4x4 Matrix4x4::InverseAffine() const {
    double a = m00, b = m01, c = m02, d = m10, e = m11, f = m12, g = m20, h = m21, i = m22;
    double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    double det = a * A + b * B + c * C;
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    double k = 1.0 / det;
    Matrix4x4 r;
    r.m00 = static_cast<float>(A * k);
    r.m01 = static_cast<float>(-(b * i - c * h) * k);
    r.m02 = static_cast<float>((b * f - c * e) * k);
    r.m10 = static_cast<float>(B * k);
    r.m11 = static_cast<float>((a * i - c * g) * k);
    r.m12 = static_cast<float>(-(a * f - c * d) * k);
    r.m20 = static_cast<float>(C * k);
    r.m21 = static_cast<float>(-(a * h - b * g) * k);
    r.m22 = static_cast<float>((a * e - b * d) * k);
    // The new translation is minus the inverted 3x3 times the old one, so the 3x3 entries must be
    // filled first. With scale 2 and translation x = 6, m00 becomes 0.5 and m03 becomes -3.
    r.m03 = -(r.m00 * m03 + r.m01 * m13 + r.m02 * m23);
    r.m13 = -(r.m10 * m03 + r.m11 * m13 + r.m12 * m23);
    r.m23 = -(r.m20 * m03 + r.m21 * m13 + r.m22 * m23);
    r.m33 = 1;
    return r;
}

// Compares exactly, unlike operator==, so an element off by a rounding error makes this false.
bool Matrix4x4::IsIdentity() const {
    const Matrix4x4 id = Identity();
    for (int i = 0; i < 16; ++i)
        if ((*this)[i] != id[i]) return false;
    return true;
}

Vector3 Matrix4x4::LossyScale() const {
    Vector3 c0{m00, m10, m20}, c1{m01, m11, m21}, c2{m02, m12, m22};
    Vector3 s{c0.Magnitude(), c1.Magnitude(), c2.Magnitude()};
    // A negative triple product means the axes are mirrored. Which axis was flipped cannot be
    // recovered, so x takes the sign: Scale(1, -1, 1) reads back as (-1, 1, 1), and two negative
    // scales read as positive.
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
    return s;
}

Quaternion Matrix4x4::Rotation() const {
    Vector3 s = LossyScale();
    Vector3 c0{m00, m10, m20}, c1{m01, m11, m21}, c2{m02, m12, m22};
    // A collapsed axis has no direction and would divide by zero below, so the identity is
    // returned.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return Quaternion::Identity();
    // Dividing by the signed x scale turns a mirrored basis back into a right-handed one, which a
    // quaternion can represent.
    return Quaternion::FromRotationMatrix(c0 / s.x, c1 / s.y, c2 / s.z);
}

// The bottom row must match exactly, while the axes only need to be nearly perpendicular. Mirrored
// matrices pass; sheared ones fail.
bool Matrix4x4::ValidTRS() const {
    if (m30 != 0.0f || m31 != 0.0f || m32 != 0.0f || m33 != 1.0f) return false;
    Vector3 c0{m00, m10, m20}, c1{m01, m11, m21}, c2{m02, m12, m22};
    float l0 = c0.Magnitude(), l1 = c1.Magnitude(), l2 = c2.Magnitude();
    if (l0 < Vector3::kEpsilon || l1 < Vector3::kEpsilon || l2 < Vector3::kEpsilon) return false;
    // Normalising first turns the dot products into cosines, so the tolerance does not depend on
    // scale; 1e-4 allows about 0.006 degrees from a right angle.
    c0 /= l0; c1 /= l1; c2 /= l2;
    constexpr float tol = 1e-4f;
    return std::fabs(Vector3::Dot(c0, c1)) < tol && std::fabs(Vector3::Dot(c0, c2)) < tol &&
           std::fabs(Vector3::Dot(c1, c2)) < tol;
}

Plane Matrix4x4::TransformPlane(const Plane& plane) const {
    // Planes transform by the inverse transpose.
    Matrix4x4 inv = Inverse();
    float x = plane.normal.x, y = plane.normal.y, z = plane.normal.z, w = plane.distance;
    // Each sum runs down a column of inv, which applies the transpose without building it. Moving
    // the plane with normal (0, 1, 0) and distance d up by 5 gives distance d - 5.
    float nx = inv.m00 * x + inv.m10 * y + inv.m20 * z + inv.m30 * w;
    float ny = inv.m01 * x + inv.m11 * y + inv.m21 * z + inv.m31 * w;
    float nz = inv.m02 * x + inv.m12 * y + inv.m22 * z + inv.m32 * w;
    float nw = inv.m03 * x + inv.m13 * y + inv.m23 * z + inv.m33 * w;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    Plane p;
    // Normal and distance are divided by the same length, so the plane stays the same while its
    // normal becomes unit length. A singular matrix has a zero inverse and takes the other branch.
    if (len > 0.0f) {
        p.normal = {nx / len, ny / len, nz / len};
        p.distance = nw / len;
    } else {
        p.normal = {0, 0, 0};
        p.distance = nw;
    }
    return p;
}

// Maps local to world, so it places an object; a view matrix comes from WorldToCamera.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::WorldToCamera(const Vector3& position, const Quaternion& rotation) {
    Matrix4x4 m = InverseTRS(position, rotation, Vector3::One());
    // Negates the whole third row, translation included, which equals multiplying by Scale(1, 1,
    // -1) from the left. For an unrotated camera at the origin, a point at z = 5 lands at z = -5.
    m.m20 = -m.m20; m.m21 = -m.m21; m.m22 = -m.m22; m.m23 = -m.m23;
    return m;
}

// Requires a non-zero aspect and zNear different from zFar, since both are divided by. With near 1
// and far 3, m22 is -2 and m23 is -3, so z = -1 maps to -1 and z = -3 to 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    float cot = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    float deltaZ = zNear - zFar;
    Matrix4x4 m;
    m.m00 = cot / aspect;
    m.m11 = cot;
    m.m22 = (zFar + zNear) / deltaZ;
    m.m23 = 2.0f * zNear * zFar / deltaZ;
    // Makes clip w equal to -z, the distance in front of the camera; m33 stays 0 from the default
    // constructor.
    m.m32 = -1.0f;
    return m;
}

// Starts from the identity so that w stays 1 and depth is linear. With left 0 and right 10, m00 is
// 0.2 and m03 is -1, taking x = 0 to -1 and x = 10 to 1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = Identity();
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

// The four side bounds are measured on the near plane. The off-centre terms sit in column 2, not
// column 3, because they must scale with z to survive the divide by w. Symmetric bounds make them
// 0 and leave the same form as Perspective.
Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    m.m00 = 2.0f * zNear / (right - left);
    m.m02 = (right + left) / (right - left);
    m.m11 = 2.0f * zNear / (top - bottom);
    m.m12 = (top + bottom) / (top - bottom);
    m.m22 = -(zFar + zNear) / (zFar - zNear);
    m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
    m.m32 = -1.0f;
    return m;
}

}  // namespace engine
