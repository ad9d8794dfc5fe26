#pragma once
#include <iosfwd>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Plane;

// 4x4 matrix acting on column vectors (M * v); mRC is row R, column C. The fields are declared column
// by column, so the memory layout is column-major (as OpenGL and GLM). The default value is zero, as in
// the engine this stands in for; use Identity().
//
// Transform matrices: TRS(t, r, s) = Translate(t) * Rotate(r) * Scale(s) maps local to world points.
// Camera matrices follow the OpenGL convention of that engine: WorldToCamera() gives a right-handed view
// space looking down -z, and Perspective()/Ortho()/Frustum() map it to clip space with z in [-1, 1].
// operator== compares column by column with Vector4's approximate ==.
struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;  // column 0
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;  // column 1
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;  // column 2
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;  // column 3

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
          m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
          m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
          m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }

    // Element by column-major index (0..15): index = row + 4 * column.
    float& operator[](int index) { return At(*this, index); }
    float operator[](int index) const { return At(*this, index); }
    // The body of both index operators; Self carries the constness.
    template <class Self>
    static auto At(Self& m, int index) -> decltype((m.m00)) {
        if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index!");
        return m.*kFields[index];
    }
    float& operator()(int row, int column) { return (*this)[row + column * 4]; }
    float operator()(int row, int column) const { return (*this)[row + column * 4]; }

    Vector4 GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
    Vector4 GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
    void SetColumn(int i, const Vector4& c) { (*this)(0, i) = c.x; (*this)(1, i) = c.y; (*this)(2, i) = c.z; (*this)(3, i) = c.w; }
    void SetRow(int i, const Vector4& r) { (*this)(i, 0) = r.x; (*this)(i, 1) = r.y; (*this)(i, 2) = r.z; (*this)(i, 3) = r.w; }
    Vector3 GetPosition() const { return {m03, m13, m23}; }

    // Point with the projective divide by w.
    Vector3 MultiplyPoint(const Vector3& p) const {
        float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
        float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
        float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
        float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
        w = 1.0f / w;
        return {x * w, y * w, z * w};
    }
    // Point through an affine matrix (the bottom row is ignored).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m00 * p.x + m01 * p.y + m02 * p.z + m03,
                m10 * p.x + m11 * p.y + m12 * p.z + m13,
                m20 * p.x + m21 * p.y + m22 * p.z + m23};
    }
    // Direction: the upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m00 * v.x + m01 * v.y + m02 * v.z,
                m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }
    Plane TransformPlane(const Plane& plane) const;

    Matrix4x4 Transpose() const {
        return {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}};
    }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.Transpose(); }
    // General inverse; a singular matrix gives Zero().
    Matrix4x4 Inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.Inverse(); }
    // Inverse of an affine matrix (bottom row 0 0 0 1); a singular 3x3 part gives Zero().
    Matrix4x4 InverseAffine() const;
    float Determinant() const;
    static float Determinant(const Matrix4x4& m) { return m.Determinant(); }
    bool IsIdentity() const;
    // Rotation part of a TRS matrix (columns normalised).
    Quaternion Rotation() const;
    // Lengths of the first three columns (negative x when the determinant of the 3x3 is negative).
    Vector3 LossyScale() const;
    // True when the matrix is an affine TRS with no zero scale.
    bool ValidTRS() const;
    std::string ToString() const;

    static Matrix4x4 Translate(const Vector3& t) {
        Matrix4x4 m = Identity();
        m.m03 = t.x; m.m13 = t.y; m.m23 = t.z;
        return m;
    }
    static Matrix4x4 Scale(const Vector3& s) {
        Matrix4x4 m;
        m.m00 = s.x; m.m11 = s.y; m.m22 = s.z; m.m33 = 1;
        return m;
    }
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::Zero(), q, Vector3::One()); }
    // Translate(t) * Rotate(q) * Scale(s), built directly.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
        float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        Matrix4x4 m;
        m.m00 = (1.0f - (yy + zz)) * s.x; m.m10 = (xy + wz) * s.x; m.m20 = (xz - wy) * s.x; m.m30 = 0;
        m.m01 = (xy - wz) * s.y; m.m11 = (1.0f - (xx + zz)) * s.y; m.m21 = (yz + wx) * s.y; m.m31 = 0;
        m.m02 = (xz + wy) * s.z; m.m12 = (yz - wx) * s.z; m.m22 = (1.0f - (xx + yy)) * s.z; m.m32 = 0;
        m.m03 = t.x; m.m13 = t.y; m.m23 = t.z; m.m33 = 1;
        return m;
    }
    // Inverse of TRS(t, q, s) = Scale(1/s) * Rotate(Inverse(q)) * Translate(-t), built directly
    // (world-to-local). A zero scale component gives 0 in that row.
    static Matrix4x4 InverseTRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
        Matrix4x4 r = TRS(Vector3::Zero(), Quaternion::Inverse(q), Vector3::One());
        float ix = s.x != 0 ? 1.0f / s.x : 0.0f, iy = s.y != 0 ? 1.0f / s.y : 0.0f, iz = s.z != 0 ? 1.0f / s.z : 0.0f;
        r.m00 *= ix; r.m01 *= ix; r.m02 *= ix;
        r.m10 *= iy; r.m11 *= iy; r.m12 *= iy;
        r.m20 *= iz; r.m21 *= iz; r.m22 *= iz;
        r.m03 = -(r.m00 * t.x + r.m01 * t.y + r.m02 * t.z);
        r.m13 = -(r.m10 * t.x + r.m11 * t.y + r.m12 * t.z);
        r.m23 = -(r.m20 * t.x + r.m21 * t.y + r.m22 * t.z);
        return r;
    }
    // TRS(from, LookRotation(to - from, up), One()): an object at from facing to.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
    // World-to-camera (view) matrix of a camera at position with rotation: Scale(1, 1, -1) *
    // InverseTRS(position, rotation, One()), i.e. the camera's forward becomes -z.
    static Matrix4x4 WorldToCamera(const Vector3& position, const Quaternion& rotation);
    // Perspective projection: vertical field of view in degrees, aspect = width / height.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);

   private:
    static constexpr float Matrix4x4::* kFields[16] = {
        &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
        &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
        &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
        &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20 + a.m03 * b.m30;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20 + a.m13 * b.m30;
    r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20 + a.m23 * b.m30;
    r.m30 = a.m30 * b.m00 + a.m31 * b.m10 + a.m32 * b.m20 + a.m33 * b.m30;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21 + a.m03 * b.m31;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
    r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
    r.m31 = a.m30 * b.m01 + a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
    r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22 + a.m03 * b.m32;
    r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
    r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
    r.m32 = a.m30 * b.m02 + a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
    r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03 * b.m33;
    r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
    r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
    r.m33 = a.m30 * b.m03 + a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
    return r;
}
inline Matrix4x4& operator*=(Matrix4x4& a, const Matrix4x4& b) { a = a * b; return a; }

inline Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

inline bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    return a.GetColumn(0) == b.GetColumn(0) && a.GetColumn(1) == b.GetColumn(1) &&
           a.GetColumn(2) == b.GetColumn(2) && a.GetColumn(3) == b.GetColumn(3);
}
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
