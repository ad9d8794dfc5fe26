/*
 * Checks the construction, read-back, composition and interpolation of rotations against
 * hand-worked numbers and against one another. Two kinds of comparison run through the tests: by
 * component, where q and -q count as different, so the sign of a result is fixed too, and by
 * effect on the axes, where they count as equal. Angles are in degrees and compared modulo 360.
 * The tests share only a constant and the Expect helpers, hold no common state and can run in any
 * order.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
constexpr float kH = 0.70710678f;  // sin 45 = cos 45

// Sign-sensitive: a correct rotation returned as -q fails here. Use ExpectSameRotation where
// either sign is acceptable. The operands are streamed because a failure is reported at the line
// inside this helper, not at the caller.
void ExpectQuatNear(const Quaternion& a, const Quaternion& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
    EXPECT_NEAR(a.w, b.w, tol) << a << " vs " << b;
}
void ExpectVecNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
// A rotation error of t radians moves a unit axis by at most about t, so the tolerance in degrees
// is converted to radians and doubled for slack: 0.01 degrees allows about 3.5e-4 per component.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 1e-2f) {
    // Compare what they do to the axes (q and -q are the same rotation).
    ExpectVecNear(a * Vector3::Right(), b * Vector3::Right(), tolDeg * Mathf::Deg2Rad * 2);
    ExpectVecNear(a * Vector3::Up(), b * Vector3::Up(), tolDeg * Mathf::Deg2Rad * 2);
    ExpectVecNear(a * Vector3::Forward(), b * Vector3::Forward(), tolDeg * Mathf::Deg2Rad * 2);
}
// DeltaAngle wraps the difference, so 359.9999 against 0 passes. For the same reason this cannot
// tell 360 from 0, and callers that care about the range must check it separately.
void ExpectAngleNear(float actual, float expected, float tol = 1e-3f) {
    EXPECT_NEAR(Mathf::DeltaAngle(actual, expected), 0.0f, tol) << actual << " vs " << expected;
}
}  // namespace

// Equals is exact, so the default must hold precisely (0, 0, 0, 1). An all-zero default would not
// be a rotation.
TEST(QuaternionTest, DefaultIsIdentity) {
    Quaternion q;
    EXPECT_TRUE(q.Equals(Quaternion::Identity()));
    EXPECT_TRUE(q.Equals(Quaternion{0, 0, 0, 1}));
    ExpectVecNear(q * Vector3{1, 2, 3}, {1, 2, 3});
}

TEST(QuaternionTest, EulerKnownValues) {
    struct Case { Vector3 euler; Quaternion q; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0, 1}},
        {{90, 0, 0}, {kH, 0, 0, kH}},
        {{0, 90, 0}, {0, kH, 0, kH}},
        {{0, 0, 90}, {0, 0, kH, kH}},
        {{0, 180, 0}, {0, 1, 0, 0}},
        // ZXY order: y * x * z.
        {{90, 90, 0}, {0.5f, 0.5f, -0.5f, 0.5f}},
        {{30, 45, 60}, {0.3919038f, 0.2005621f, 0.3604234f, 0.8223632f}},
    };
    // Compared by component, so the table fixes the sign as well as the rotation. In the {90, 90,
    // 0} row the order shows in z: y * x gives -kH * kH = -0.5, while x * y would give +0.5.
    for (const Case& c : cases) ExpectQuatNear(Quaternion::Euler(c.euler), c.q);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Vector3 e{30, 45, 60};
    // In a product the rightmost factor reaches the vector first, so writing y * x * z applies z,
    // then x, then y.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                          Quaternion::AngleAxis(e.z, Vector3::Forward());
    ExpectQuatNear(Quaternion::Euler(e), composed);
    ExpectQuatNear(Quaternion::Euler(e.x, e.y, e.z), composed);
    // Rotating vectors: x pitches forward down, y turns forward right, z rolls right up.
    ExpectVecNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectVecNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectVecNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    // With z at 0, the x turn leaves right alone because it is the axis, and the y turn then
    // carries right to back.
    ExpectVecNear(Quaternion::Euler(90, 90, 0) * Vector3::Right(), Vector3::Back());
    ExpectVecNear(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward());  // right -> up -> forward
}

// A rotation has more than one Euler triple, so the table fixes which one is returned. An x past
// 90 comes back folded: 120 reads as 180 - 120 = 60, with y and z each turned by 180. Negative
// angles are lifted by 360, so -10 reads as 350.
TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    struct Case { Vector3 in, out; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},       {{0, -90, 0}, {0, 270, 0}},       {{45, 180, 0}, {45, 180, 0}},
        {{89, 10, 5}, {89, 10, 5}},      {{-89, 10, 5}, {271, 10, 5}},     {{0, 0, 180}, {0, 0, 180}},
        {{60, 250, 300}, {60, 250, 300}}, {{180, 0, 0}, {0, 180, 180}},     {{120, 0, 0}, {60, 180, 180}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        // Gimbal lock: z reads 0 and y carries y - z (x = 90) or y + z (x = -90).
        {{90, 30, 0}, {90, 30, 0}},      {{90, 30, 20}, {90, 10, 0}},      {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        // The range is checked on the raw value, since ExpectAngleNear would accept -10 for 350 or
        // 360 for 0.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.in;
            EXPECT_LT(e[i], 360.0f) << c.in;
            ExpectAngleNear(e[i], c.out[i], 2e-2f);
        }
        // Feeding the angles back in must give the same rotation even where the triple differs
        // from the input, as in the folded and gimbal lock rows. The sign of the quaternion may
        // differ, so the comparison is by effect.
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
    // Exact zero for the identity (not -0, not 360).
    Vector3 z = Quaternion::Identity().EulerAngles();
    // Equals treats -0 and 0 as the same number, which is why the sign bits are tested separately
    // below.
    EXPECT_TRUE(z.Equals({0, 0, 0}));
    EXPECT_FALSE(std::signbit(z.x) || std::signbit(z.y) || std::signbit(z.z));
}

// The step of 15 makes x land exactly on -90 and 90, so gimbal lock is part of the grid, as are
// pitches beyond it. ASSERT is used for the range so that one bad value ends the test instead of
// flooding the output.
TEST(QuaternionTest, EulerRoundTripOverAGrid) {
    for (float x = -180; x <= 180; x += 15)
        for (float y = -360; y <= 360; y += 40)
            for (float z = -180; z <= 180; z += 25) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                // Holds over the whole grid, gimbal lock included, because Angle compares
                // rotations and not triples, and ignores the sign of the quaternion.
                EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 0.05f) << x << " " << y << " " << z << " -> " << e;
                // This also leaves out pitches beyond 90, which read back folded: x = 120 returns
                // as 60 with y and z shifted by 180.
                if (std::fabs(x) < 89.0f) {  // away from gimbal lock the angles come back as given
                    ExpectAngleNear(e.x, x, 2e-2f);
                    ExpectAngleNear(e.y, y, 2e-2f);
                    ExpectAngleNear(e.z, z, 2e-2f);
                }
            }
}

TEST(QuaternionTest, AngleAxisAndBack) {
    // A quaternion stores the half angle: 90 degrees gives sin 45 on the axis and cos 45 in w,
    // both kH.
    ExpectQuatNear(Quaternion::AngleAxis(90, Vector3::Up()), {0, kH, 0, kH});
    ExpectQuatNear(Quaternion::AngleAxis(90, Vector3{0, 5, 0}), {0, kH, 0, kH});  // axis normalised
    // A zero axis has no direction to normalise, so the angle is ignored and the result is no
    // rotation.
    ExpectQuatNear(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Up(), Vector3::Forward());
    ExpectVecNear(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Up(), Vector3::Left());

    float angle;
    Vector3 axis;
    // Both results come back through reference arguments. The axis returns at unit length,
    // whatever length was passed in.
    Quaternion::AngleAxis(70, Vector3{1, 2, 3}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    ExpectVecNear(axis, Vector3{1, 2, 3}.Normalized());
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 0.0f, 1e-3f);
    // At angle zero every axis describes the same rotation, so right is a fixed convention. The
    // variables still held the 70 degree result, so this also shows that the axis is written in
    // this case.
    EXPECT_TRUE(axis.Equals(Vector3::Right()));
}

TEST(QuaternionTest, LookRotationHandWorkedCases) {
    struct Case { Vector3 forward, up; Quaternion q; };
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}, {0, kH, 0, kH}},        // Euler(0, 90, 0)
        {{0, 0, -1}, {0, 1, 0}, {0, 1, 0, 0}},         // Euler(0, 180, 0)
        {{-1, 0, 0}, {0, 1, 0}, {0, -kH, 0, kH}},      // Euler(0, -90, 0)
        {{0, 1, 0}, {0, 0, -1}, {-kH, 0, 0, kH}},      // looking up with up = back: Euler(-90, 0, 0)
        {{0, -1, 0}, {0, 0, 1}, {kH, 0, 0, kH}},       // looking down: Euler(90, 0, 0)
        {{0, 0, 1}, {1, 0, 0}, {0, 0, -kH, kH}},       // rolled: up = right is Euler(0, 0, -90)
        {{1, 0, 1}, {0, 1, 0}, {0, 0.38268343f, 0, 0.92387953f}},  // Euler(0, 45, 0)
        {{0, 0, 3}, {0, 7, 0}, {0, 0, 0, 1}},          // lengths do not matter
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 0, 1}},          // up only needs to be in the plane
    };
    // Two separate checks: the exact quaternion fixes the roll, and mapping forward onto the
    // normalised direction confirms that input length is ignored. For {1, 0, 1} the yaw is 45, so
    // y = sin 22.5 = 0.3827 and w = cos 22.5 = 0.9239.
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectQuatNear(q, c.q);
        ExpectVecNear(q * Vector3::Forward(), c.forward.Normalized());
    }
    // Default up.
    ExpectQuatNear(Quaternion::LookRotation({1, 0, 0}), {0, kH, 0, kH});
    // Degenerate cases: zero forward gives the identity; up parallel to forward the from-to rotation.
    ExpectQuatNear(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // With up parallel to forward their cross product is zero and gives no right axis, so the roll
    // has to come from another rule, the shortest turn from forward.
    Quaternion q = Quaternion::LookRotation(Vector3::Up(), Vector3::Up());
    ExpectVecNear(q * Vector3::Forward(), Vector3::Up());
    ExpectQuatNear(q, Quaternion::FromToRotation(Vector3::Forward(), Vector3::Up()));
}

// Here up is not perpendicular to f (their dot product is -1.5), so it cannot be used as it stands
// and only its part orthogonal to f counts.
TEST(QuaternionTest, LookRotationKeepsUpInThePlane) {
    Vector3 f{1, -2, 3};
    Vector3 up{0.2f, 1, 0.1f};
    Quaternion q = Quaternion::LookRotation(f, up);
    ExpectVecNear(q * Vector3::Forward(), f.Normalized());
    Vector3 u = q * Vector3::Up();
    // Orthogonality alone would also accept an upside-down result; the positive dot product with
    // up on the next line rules that out.
    EXPECT_NEAR(Vector3::Dot(u, f), 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(u, up), 0.0f);
    // The order up x forward gives right in these left-handed axes. Swapping the operands would
    // give left.
    ExpectVecNear(q * Vector3::Right(), Vector3::Cross(up, f).Normalized());
}

TEST(QuaternionTest, FromToRotationHandWorkedCases) {
    struct Case { Vector3 from, to; Quaternion q; };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, kH, 0, kH}},
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, kH, kH}},
        {{0, 0, 1}, {0, 1, 0}, {-kH, 0, 0, kH}},
        {{0, 0, 2}, {3, 0, 0}, {0, kH, 0, kH}},
        // Opposite directions: half turn about the axis the reflections pick.
        {{0, 1, 0}, {0, -1, 0}, {1, 0, 0, 0}},
        {{0, 0, 1}, {0, 0, -1}, {1, 0, 0, 0}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0, 0}},
        // Zero input: identity.
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0, 1}},
    };
    // For opposite directions any perpendicular axis would do, so the table fixes the choice:
    // right when turning up or forward around, up when turning right around. A half turn has w =
    // cos 90 = 0.
    for (const Case& c : cases) ExpectQuatNear(Quaternion::FromToRotation(c.from, c.to), c.q);
}

TEST(QuaternionTest, FromToRotationMapsFromOntoTo) {
    // The list contains {1, 2, 3} and its exact negative, and the loops pair each entry with
    // itself too, so the identical and opposite cases are covered along with general ones.
    const Vector3 dirs[] = {{1, 2, 3}, {-3, 0.5f, 2}, {0, -1, 0.001f}, {0.3f, -0.2f, -1}, {-1, -2, -3}, {5, 0, 0}};
    for (const Vector3& a : dirs)
        for (const Vector3& b : dirs) {
            Quaternion q = Quaternion::FromToRotation(a, b);
            ExpectVecNear(q * a.Normalized(), b.Normalized(), 1e-4f);
            // Mapping from onto to leaves the twist about to free. Requiring the angle to equal
            // that between the vectors fixes it as the shortest arc. The tolerance is loose
            // because acos magnifies rounding near 0 and 180 degrees.
            EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Identity()), Vector3::Angle(a, b), 2e-2f);
        }
    // Nearly opposite.
    Quaternion q = Quaternion::FromToRotation({0, 0, 1}, {0.001f, 0, -1});
    // The directions are about 0.001 radians short of opposite, so 1 + dot is only about 5e-7, the
    // region where a shortest-arc formula loses precision.
    ExpectVecNear(q * Vector3::Forward(), Vector3{0.001f, 0, -1}.Normalized(), 1e-4f);
}

// Yaw and pitch by 90 do not commute, so forward ends up in different places and a swapped operand
// order would show.
TEST(QuaternionTest, MultiplyComposesRightToLeft) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // pitch first (forward -> down), then yaw (down stays down).
    ExpectVecNear((yaw * pitch) * Vector3::Forward(), Vector3::Down());
    // yaw first (forward -> right), then pitch (right stays right).
    ExpectVecNear((pitch * yaw) * Vector3::Forward(), Vector3::Right());
    // The compound form multiplies on the right, so pitch becomes the rotation applied first, as
    // in yaw * pitch.
    Quaternion q = yaw;
    q *= pitch;
    ExpectQuatNear(q, yaw * pitch);
}

TEST(QuaternionTest, InverseAndNormalize) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    ExpectQuatNear(Quaternion::Inverse(q) * q, Quaternion::Identity());
    ExpectQuatNear(q * Quaternion::Inverse(q), Quaternion::Identity());
    ExpectVecNear(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
    // Length is sqrt(8) = 2.828, and 2 / 2.828 = kH, so this scales to a 90 degree yaw.
    Quaternion s{0, 2, 0, 2};
    ExpectQuatNear(Quaternion::Normalize(s), {0, kH, 0, kH});
    ExpectQuatNear(s.Normalized(), {0, kH, 0, kH});
    // A zero quaternion cannot be divided by its length, so identity stands in and the result is
    // still a valid rotation.
    ExpectQuatNear(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());
}

TEST(QuaternionTest, AngleReadsZeroAboveTheDotBoundary) {
    // Builds a unit quaternion whose dot product with the identity is c: the identity has only w,
    // so the dot is w itself, and x fills up the remaining length.
    auto withDot = [](float c) { return Quaternion{std::sqrt(1.0f - c * c), 0, 0, c}; };
    const Quaternion id = Quaternion::Identity();
    // The true angle is 2 * acos(0.9999995), about 0.11 degrees, yet it must read exactly 0. At a
    // dot of 0.999998 the angle, about 0.23 degrees, is reported, so the boundary lies between
    // these two.
    EXPECT_EQ(Quaternion::Angle(id, withDot(0.9999995f)), 0.0f);
    EXPECT_EQ(Quaternion::Angle(id, withDot(0.9999999f)), 0.0f);
    float a = Quaternion::Angle(id, withDot(0.999998f));
    EXPECT_GT(a, 0.0f);
    EXPECT_NEAR(a, 2.0f * std::acos(0.999998f) * Mathf::Rad2Deg, 1e-4f);
    // |dot|: the opposite sign is the same rotation.
    Quaternion n = withDot(0.9999995f);
    EXPECT_EQ(Quaternion::Angle(id, {-n.x, -n.y, -n.z, -n.w}), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(90, Vector3::Up())), 90.0f, 1e-3f);
    // The half angles are 5 and 175, so the dot is cos 170, which is negative. Its absolute value
    // is cos 10, and twice 10 gives 20 instead of the long way of 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
}

TEST(QuaternionTest, EqualityUsesTheDotBoundary) {
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = a;
    // Enough to change the stored float, since w is about 0.95 and neighbouring values there are
    // about 6e-8 apart, but far too small to move the dot across the boundary.
    b.w += 1e-7f;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == Quaternion::Normalize(b));
    // One degree of roll gives a dot of cos 0.5 = 0.99996, already below the boundary.
    EXPECT_FALSE(a == Quaternion::Euler(10, 20, 31));
    Quaternion neg{-a.x, -a.y, -a.z, -a.w};
    EXPECT_FALSE(a == neg);  // same rotation, but the dot is -1
    EXPECT_TRUE(a.Equals(Quaternion::Euler(10, 20, 30)));
}

TEST(QuaternionTest, SlerpLerpRotateTowards) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectQuatNear(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    ExpectQuatNear(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectQuatNear(Quaternion::Slerp(a, b, -1.0f), a);
    // Unclamped, t = 2 doubles the 90 degree arc to 180 and a negative t runs backwards past a.
    // The clamped calls above stop at b and a.
    ExpectQuatNear(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::Up()));
    ExpectQuatNear(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::AngleAxis(-45, Vector3::Up()));
    ExpectQuatNear(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::Up()));
    // Shorter arc: -b is the same rotation.
    ExpectSameRotation(Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    // Normalised lerp: halfway is exact by symmetry, elsewhere it is only unit length.
    ExpectQuatNear(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
    Quaternion l = Quaternion::Lerp(a, b, 0.3f);
    // At t = 0.3 the normalised chord gives about 26.2 degrees and not 27, so only the length is
    // checked.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-5f);
    ExpectQuatNear(Quaternion::Lerp(a, b, 3.0f), b);
    ExpectQuatNear(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, Vector3::Up()));
    ExpectQuatNear(Quaternion::RotateTowards(a, b, 120), b);
    // The angle between the two is 0, so there is no arc to take a fraction of, and the input must
    // come back intact.
    ExpectQuatNear(Quaternion::RotateTowards(a, a, 10), a);
}

TEST(QuaternionTest, RotatingVectorsMatchesTheMatrixOfAngleAxis) {
    Quaternion q = Quaternion::AngleAxis(37, Vector3{1, 1, 0});
    Vector3 v{0, 0, 1};
    // Rodrigues: v cos + (k x v) sin + k (k.v)(1 - cos)
    Vector3 k = Vector3{1, 1, 0}.Normalized();
    float c = std::cos(37 * Mathf::Deg2Rad), s = std::sin(37 * Mathf::Deg2Rad);
    // k and v are orthogonal here, so the last term vanishes and the result is about (0.426,
    // -0.426, 0.799).
    Vector3 expected = v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1 - c));
    ExpectVecNear(q * v, expected);
}
