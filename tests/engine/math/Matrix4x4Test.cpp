/*
 * Checks 4x4 matrices from memory layout through composition and inversion to camera projections.
 * Vectors are columns multiplied from the right, so in a product the rightmost matrix acts first
 * and the translation sits in the last column. World space is left-handed with +z forward, but
 * view space looks down -z, and the view and projection tests rely on that flip. Results are
 * mostly checked by mapping points whose images can be worked out by hand or from quaternion and
 * vector operations.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "engine/math/Plane.h"

using namespace engine;

namespace {
void ExpectVecNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
// Prints both matrices on a failure, since a single wrong element rarely shows which factor or
// order is at fault.
void ExpectMatNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i << "\n" << a << "vs\n" << b;
}
// The scale differs per axis and the rotation involves three axes, so exchanging the order of
// scaling and rotating changes the result and fails the tests.
const Vector3 kT{1, -2, 3};
const Quaternion kR = Quaternion::Euler(20, 40, 60);
const Vector3 kS{2, 0.5f, 3};
}  // namespace

TEST(Matrix4x4Test, DefaultIsZeroIdentityIsIdentity) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], 0.0f);
    Matrix4x4 id = Matrix4x4::Identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(id(r, c), r == c ? 1.0f : 0.0f);
    EXPECT_TRUE(id.IsIdentity());
    EXPECT_FALSE(m.IsIdentity());
}

TEST(Matrix4x4Test, LayoutIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::Translate({5, 6, 7});
    EXPECT_EQ(m.m03, 5.0f);
    // The flat index is column * 4 + row, so row 0 of column 3 is element 12.
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m(1, 3), 6.0f);
    EXPECT_TRUE(m.GetColumn(3).Equals({5, 6, 7, 1}));
    EXPECT_TRUE(m.GetRow(0).Equals({1, 0, 0, 5}));
    EXPECT_TRUE(m.GetPosition().Equals({5, 6, 7}));
    EXPECT_EQ(&m.m10 - &m.m00, 1);  // column-major memory
    EXPECT_THROW(m[16], std::out_of_range);
}

TEST(Matrix4x4Test, TRSMapsPointsLikeScaleThenRotateThenTranslate) {
    Matrix4x4 m = Matrix4x4::TRS(kT, kR, kS);
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-4, 0.5f, 2}};
    for (const Vector3& p : points) {
        // Computed without a matrix, so an error in TRS cannot also hide in the expected value.
        Vector3 expected = kT + kR * Vector3::Scale(kS, p);
        ExpectVecNear(m.MultiplyPoint3x4(p), expected);
        ExpectVecNear(m.MultiplyPoint(p), expected);
        // A direction ignores the translation, so kT is absent here. The Vector4 below has w = 1,
        // which is what brings the translation in.
        ExpectVecNear(m.MultiplyVector(p), kR * Vector3::Scale(kS, p));
        Vector4 h = m * Vector4{p.x, p.y, p.z, 1};
        ExpectVecNear(Vector3(h), expected);
    }
    ExpectMatNear(m, Matrix4x4::Translate(kT) * Matrix4x4::Rotate(kR) * Matrix4x4::Scale(kS));
    // In left-handed space a quarter turn about up takes forward to right.
    ExpectVecNear(Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::Up())).MultiplyVector(Vector3::Forward()),
                  Vector3::Right());
}

TEST(Matrix4x4Test, ComposingTransforms) {
    Matrix4x4 parent = Matrix4x4::TRS({10, 0, 0}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 2, 2});
    Matrix4x4 child = Matrix4x4::TRS({0, 0, 1}, Quaternion::Identity(), Vector3::One());
    // The child's origin: 1 forward of the parent, scaled by 2, turned to the right, moved by 10.
    ExpectVecNear((parent * child).MultiplyPoint3x4(Vector3::Zero()), {12, 0, 0});
    Matrix4x4 m = parent;
    // The operand goes on the right, so the child is applied before the parent.
    m *= child;
    ExpectMatNear(m, parent * child);
}

TEST(Matrix4x4Test, InversesAndTranspose) {
    Matrix4x4 m = Matrix4x4::TRS(kT, kR, kS);
    ExpectMatNear(m * m.Inverse(), Matrix4x4::Identity());
    ExpectMatNear(m.Inverse() * m, Matrix4x4::Identity());
    ExpectMatNear(Matrix4x4::Inverse(m), m.Inverse());
    // The two specialised inverses must agree with the general one for a matrix made of
    // translation, rotation and scale.
    ExpectMatNear(Matrix4x4::InverseTRS(kT, kR, kS), m.Inverse());
    ExpectMatNear(m.InverseAffine(), m.Inverse());
    Vector3 p{3, 1, -2};
    ExpectVecNear(Matrix4x4::InverseTRS(kT, kR, kS).MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // Scaling y by 0 loses that axis and leaves determinant 0. The result is the zero matrix, not
    // infinities, so callers can detect it.
    ExpectMatNear(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());  // singular
    Matrix4x4 t = m.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    ExpectMatNear(Matrix4x4::Transpose(t), m);
    EXPECT_NEAR(m.Determinant(), 3.0f, 1e-4f);  // 2 * 0.5 * 3
    // Mirroring one axis makes the determinant negative: -1 * 2 * 3 = -6.
    EXPECT_NEAR(Matrix4x4::Determinant(Matrix4x4::Scale({-1, 2, 3})), -6.0f, 1e-5f);
}

TEST(Matrix4x4Test, DecomposeRotationAndScale) {
    Matrix4x4 m = Matrix4x4::TRS(kT, kR, kS);
    ExpectVecNear(m.LossyScale(), kS);
    EXPECT_LT(Quaternion::Angle(m.Rotation(), kR), 0.05f);
    EXPECT_TRUE(m.ValidTRS());
    // A projection has -1 in its bottom row where a TRS matrix has (0, 0, 0, 1).
    EXPECT_FALSE(Matrix4x4::Perspective(60, 1, 0.1f, 100).ValidTRS());
}

TEST(Matrix4x4Test, PerspectiveKnownValues) {
    // Arguments are the vertical field of view in degrees, aspect, near and far. m11 is 1 /
    // tan(45) = 1, and m00 divides that by the aspect of 2.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 3);
    EXPECT_NEAR(p.m00, 0.5f, 1e-6f);
    EXPECT_NEAR(p.m11, 1.0f, 1e-6f);
    EXPECT_NEAR(p.m22, -2.0f, 1e-6f);  // (far + near) / (near - far)
    EXPECT_NEAR(p.m23, -3.0f, 1e-6f);  // 2 far near / (near - far)
    EXPECT_EQ(p.m32, -1.0f);
    EXPECT_EQ(p.m33, 0.0f);
    // View space looks down -z: the near plane maps to -1, the far plane to +1.
    ExpectVecNear(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});
    // MultiplyPoint divides by w, which here is -z. At z = -3 the raw depth is 6 - 3 = 3 and w is
    // 3, giving 1. MultiplyPoint3x4 leaves out this divide and would not fit a projection.
    ExpectVecNear(p.MultiplyPoint({0, 0, -3}), {0, 0, 1});
    ExpectVecNear(p.MultiplyPoint({2, 1, -1}), {1, 1, -1});  // corner of the near plane
}

TEST(Matrix4x4Test, OrthoAndFrustumKnownValues) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
    // Scales are 2 / width = 2 / 8 and 2 / height = 2 / 4. Depth uses -2 / 10 = -0.2 and an offset
    // of -11 / 10 = -1.1, and w stays 1.
    EXPECT_NEAR(o.m00, 0.25f, 1e-6f);
    EXPECT_NEAR(o.m11, 0.5f, 1e-6f);
    EXPECT_NEAR(o.m22, -0.2f, 1e-6f);
    EXPECT_NEAR(o.m23, -1.1f, 1e-6f);
    EXPECT_EQ(o.m33, 1.0f);
    ExpectVecNear(o.MultiplyPoint({4, 2, -0.5f}), {1, 1, -1});
    ExpectVecNear(o.MultiplyPoint({-4, -2, -10.5f}), {-1, -1, 1});
    // Half-width 1 at near distance 1 is a 45 degree half-angle, so the two matrices must match.
    ExpectMatNear(Matrix4x4::Frustum(-1, 1, -1, 1, 1, 3), Matrix4x4::Perspective(90, 1, 1, 3));
}

TEST(Matrix4x4Test, WorldToCameraLooksDownMinusZ) {
    Quaternion rot = Quaternion::AngleAxis(90, Vector3::Up());  // camera looks along +x
    Matrix4x4 view = Matrix4x4::WorldToCamera({0, 1, 0}, rot);
    // The point is 5 ahead of the camera at the same height, so only z is non-zero, and it is
    // negative.
    ExpectVecNear(view.MultiplyPoint3x4({5, 1, 0}), {0, 0, -5});
    ExpectVecNear(view.MultiplyPoint3x4({5, 2, 0}), {0, 1, -5});
    ExpectVecNear(view.MultiplyPoint3x4({5, 1, -1}), {1, 0, -5});  // facing +x, world -z is on the right
    // LookAt gives an object's placement, with its +z turned toward the target. It is not a view
    // matrix, so there is no z flip.
    Matrix4x4 look = Matrix4x4::LookAt({0, 0, 0}, {10, 0, 0}, Vector3::Up());
    ExpectVecNear(look.MultiplyVector(Vector3::Forward()), Vector3::Right());
}

TEST(Matrix4x4Test, TransformPlane) {
    Plane ground(Vector3::Up(), Vector3::Zero());
    // The plane moves up to y = 5, so the offset becomes -5. The scale of 3 must not remain in the
    // normal, or the distance measured below would be wrong.
    Plane moved = Matrix4x4::TRS({0, 5, 0}, Quaternion::Identity(), {3, 3, 3}).TransformPlane(ground);
    ExpectVecNear(moved.normal, Vector3::Up());
    EXPECT_NEAR(moved.distance, -5.0f, 1e-5f);
    EXPECT_NEAR(moved.GetDistanceToPoint({0, 7, 0}), 2.0f, 1e-5f);
}
