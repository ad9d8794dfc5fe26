/*
 * Checks the three-component vector, from its left-handed axis convention through arithmetic,
 * projection and angles to interpolation and printing. Exact Equals is used where the result must
 * be precise or the input returned untouched, and a per-component tolerance where roots or
 * trigonometry add rounding. The tests are independent of each other and need no set-up.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

namespace {
void ExpectVecNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
}  // namespace

TEST(Vector3Test, LeftHandedAxesCrossForwardUpIsLeft) {
    // The cross product formula is the usual one; the handedness lies in forward being +z. (0, 0,
    // 1) x (0, 1, 0) = (-1, 0, 0), which is left.
    EXPECT_TRUE(Vector3::Cross(Vector3::Forward(), Vector3::Up()).Equals(Vector3::Left()));
    EXPECT_TRUE(Vector3::Left().Equals(Vector3{-1, 0, 0}));
    EXPECT_TRUE(Vector3::Cross(Vector3::Up(), Vector3::Forward()).Equals(Vector3::Right()));
    EXPECT_TRUE(Vector3::Cross(Vector3::Right(), Vector3::Up()).Equals(Vector3::Forward()));
    EXPECT_TRUE(Vector3::Cross(Vector3::Forward(), Vector3::Right()).Equals(Vector3::Up()));
}

TEST(Vector3Test, StaticConstructors) {
    EXPECT_TRUE(Vector3::Zero().Equals({0, 0, 0}));
    EXPECT_TRUE(Vector3::One().Equals({1, 1, 1}));
    EXPECT_TRUE(Vector3::Up().Equals({0, 1, 0}));
    EXPECT_TRUE(Vector3::Down().Equals({0, -1, 0}));
    EXPECT_TRUE(Vector3::Right().Equals({1, 0, 0}));
    EXPECT_TRUE(Vector3::Forward().Equals({0, 0, 1}));
    EXPECT_TRUE(Vector3::Back().Equals({0, 0, -1}));
    Vector3 d;
    EXPECT_TRUE(d.Equals({0, 0, 0}));
}

TEST(Vector3Test, NormaliseBelowThresholdGivesZero) {
    struct Case { float length; bool zero; };
    // The threshold itself still counts as zero: a length of 1e-5 gives the zero vector, 1.1e-5 a
    // unit one.
    const Case cases[] = {{0.0f, true}, {5e-6f, true}, {1e-5f, true}, {1.1e-5f, false}, {1e-3f, false}, {50.0f, false}};
    for (const Case& c : cases) {
        // {3, 4, 0} has length 5, so this produces the wanted length while the direction stays
        // (0.6, 0.8, 0).
        Vector3 v = Vector3{3, 4, 0} * (c.length / 5.0f);
        Vector3 n = v.Normalized();
        if (c.zero) {
            EXPECT_TRUE(n.Equals(Vector3::Zero())) << c.length;
        } else {
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f) << c.length;
            ExpectVecNear(n, {0.6f, 0.8f, 0.0f});
        }
        Vector3 m = v;
        m.Normalize();
        // The in-place, member and static forms must agree exactly, the zero case included.
        EXPECT_TRUE(m.Equals(n));
        EXPECT_TRUE(Vector3::Normalize(v).Equals(n));
    }
}

// Because == allows a small distance it is not transitive: a chain of equal neighbours can drift
// apart. Use Equals where identity matters.
TEST(Vector3Test, EqualityIsApproximateEqualsIsExact) {
    Vector3 a{1, 2, 3};
    Vector3 b{1, 2, 3.000005f};  // squared distance 2.5e-11 < 1e-10
    Vector3 c{1, 2, 3.00002f};   // 4e-10
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a.Equals(Vector3{1, 2, 3}));
}

TEST(Vector3Test, IndexingAndArithmetic) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    // Indexing returns a reference, so writing element 1 changes y.
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_TRUE((Vector3{1, 2, 3} + Vector3{1, 1, 1}).Equals({2, 3, 4}));
    EXPECT_TRUE((Vector3{1, 2, 3} * 2.0f).Equals({2, 4, 6}));
    EXPECT_TRUE((-Vector3{1, 2, 3}).Equals({-1, -2, -3}));
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}).Equals({2, 6, 12}));
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_FLOAT_EQ((Vector3{3, 4, 12}.Magnitude()), 13.0f);
    EXPECT_FLOAT_EQ((Vector3{3, 4, 12}.SqrMagnitude()), 169.0f);
    Vector2 flat = Vector3{1, 2, 3};
    EXPECT_TRUE(flat.Equals({1, 2}));
    Vector3 up = Vector2{4, 5};
    EXPECT_TRUE(up.Equals({4, 5, 0}));
}

TEST(Vector3Test, LerpClampedAndUnclamped) {
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f).Equals({5, 10, 15}));
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5f).Equals({10, 20, 30}));
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, -1.0f).Equals({0, 0, 0}));
    // The same t = 1.5 that Lerp clamps to the end point here goes half the distance beyond it.
    EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 1.5f).Equals({15, 30, 45}));
    EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, -1.0f).Equals({-10, -20, -30}));
}

TEST(Vector3Test, MoveTowardsAndClampMagnitude) {
    ExpectVecNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectVecNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2, 0});
    // The step is longer than the distance, so the target itself is returned, exactly and without
    // overshoot.
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3).Equals({1, 0, 0}));
    // The distance is 0, so there is no direction to divide out and the point must stay put.
    EXPECT_TRUE(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 3).Equals({1, 1, 1}));
    ExpectVecNear(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0});
    EXPECT_TRUE(Vector3::ClampMagnitude({3, 4, 0}, 6).Equals({3, 4, 0}));
}

TEST(Vector3Test, ProjectReflect) {
    // The second vector need not be unit length: the dot is 8, divided by its squared length 4
    // gives 2, and 2 * (0, 2, 0) = (0, 4, 0).
    ExpectVecNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectVecNear(Vector3::Project({1, 1, 0}, {1, 0, 1}), {0.5f, 0, 0.5f});
    EXPECT_TRUE(Vector3::Project({3, 4, 5}, {0, 0, 0}).Equals(Vector3::Zero()));
    ExpectVecNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
    // A zero normal projects to zero, so nothing is subtracted and the vector comes back
    // unchanged.
    EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 5}, {0, 0, 0}).Equals({3, 4, 5}));
    // Reflection is v - 2(v.n)n: the dot is -1, so 2n is added and (1, -1, 0) becomes (1, 1, 0).
    ExpectVecNear(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
    ExpectVecNear(Vector3::Reflect({0, 0, 1}, {0, 0, -1}), {0, 0, -1});
}

TEST(Vector3Test, AngleAndSignedAngle) {
    struct Case { Vector3 from, to, axis; float angle, signedAngle; };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},    // forward -> right turns clockwise about up
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 90, -90},
        {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, 45, 45},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 180, 180},  // zero cross: sign of 0 is +
        {{0, 0, 1}, {0, 0, 5}, {0, 1, 0}, 0, 0},
        {{0, 0, 0}, {0, 0, 5}, {0, 1, 0}, 0, 0},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 90, -90},
        {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}, 90, 90},   // forward -> down is +90 about right (pitch)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from << c.to;
        // The sign is that of the axis dotted with from x to. For forward to up the cross product
        // is left, which opposes the right axis, so 90 becomes -90.
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f) << c.from << c.to;
    }
}

TEST(Vector3Test, SlerpDirectionsAndLengths) {
    ExpectVecNear(Vector3::Slerp({0, 0, 1}, {1, 0, 0}, 0.5f), {0.70710678f, 0, 0.70710678f});
    // Direction and length are interpolated separately: halfway between lengths 2 and 4 is 3.
    ExpectVecNear(Vector3::Slerp({0, 0, 2}, {4, 0, 0}, 0.5f), Vector3{0.70710678f, 0, 0.70710678f} * 3.0f);
    ExpectVecNear(Vector3::Slerp({0, 0, 1}, {1, 0, 0}, 2.0f), {1, 0, 0});
    // Unclamped, t = 2 doubles the 90 degree arc, carrying forward past right to back.
    ExpectVecNear(Vector3::SlerpUnclamped({0, 0, 1}, {1, 0, 0}, 2.0f), {0, 0, -1});
    ExpectVecNear(Vector3::Slerp({0, 0, 1}, {1, 0, 0}, 0.0f), {0, 0, 1});
    // Opposite vectors: a half turn about an axis orthogonal to from; the midpoint is orthogonal.
    Vector3 mid = Vector3::Slerp({0, 0, 1}, {0, 0, -1}, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-5f);
    // Many axes would serve for a half turn, so only the right angle to the start is required, not
    // a particular midpoint.
    EXPECT_NEAR(Vector3::Dot(mid, {0, 0, 1}), 0.0f, 1e-5f);
    ExpectVecNear(Vector3::Slerp({0, 0, 1}, {0, 0, -1}, 1.0f), {0, 0, -1});
    Vector3 mid2 = Vector3::Slerp({1, 0, 0}, {-3, 0, 0}, 0.5f);
    EXPECT_NEAR(mid2.Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(mid2.x, 0.0f, 1e-5f);
}

TEST(Vector3Test, RotateTowards) {
    // The third argument limits the turn in radians, the fourth the change in length.
    Vector3 r = Vector3::RotateTowards({0, 0, 1}, {1, 0, 0}, 45.0f * Mathf::Deg2Rad, 0.0f);
    ExpectVecNear(r, {0.70710678f, 0, 0.70710678f});
    // The turn limit of 10 radians exceeds the 90 degrees needed, so the direction is reached,
    // while the length may only grow from 1 to 1.5 on its way to 2.
    Vector3 r2 = Vector3::RotateTowards({0, 0, 1}, {2, 0, 0}, 10.0f, 0.5f);
    ExpectVecNear(r2, {1.5f, 0, 0});
}

TEST(Vector3Test, OrthoNormalize) {
    Vector3 n{0, 2, 0}, t{1, 1, 0}, b{0, 0, 0};
    // All three are changed in place. The first keeps its direction, the second loses its part
    // along the first, so (1, 1, 0) becomes (1, 0, 0), and the zero third is filled with their
    // cross product, (0, 0, -1).
    Vector3::OrthoNormalize(n, t, b);
    ExpectVecNear(n, {0, 1, 0});
    ExpectVecNear(t, {1, 0, 0});
    ExpectVecNear(b, Vector3::Cross(n, t));
}

TEST(Vector3Test, Printing) {
    std::ostringstream os;
    os << Vector3{1.5f, -2, 0.25f};
    // Streaming uses the stream's default number format, which drops trailing zeros, while
    // ToString always prints two decimals.
    EXPECT_EQ(os.str(), "(1.5, -2, 0.25)");
    EXPECT_EQ((Vector3{1.5f, -2, 0.25f}).ToString(), "(1.50, -2.00, 0.25)");
}
