/*
 * Checks two- and four-component vectors on small inputs with results that can be worked by hand,
 * such as the 3-4-5 triangle. Exact Equals is used where no rounding is expected, approximate ==
 * elsewhere.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include "engine/math/Vector4.h"

using namespace engine;

TEST(Vector2Test, Basics) {
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_TRUE(Vector2(3, 4).Normalized() == Vector2(0.6f, 0.8f));
    // Too short to give a reliable direction, so the result is zero and not a unit vector.
    EXPECT_TRUE(Vector2(5e-6f, 0).Normalized().Equals(Vector2::Zero()));
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);   // counter-clockwise positive
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
    EXPECT_TRUE(Vector2::Perpendicular({1, 0}).Equals({0, 1}));
    EXPECT_TRUE(Vector2::Reflect({1, -1}, {0, 1}) == Vector2(1, 1));
    // The distance is 5, so a step of 2.5 covers half of it.
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f) == Vector2(1.5f, 2));
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 4}, 2.0f).Equals({2, 4}));
    EXPECT_TRUE(Vector2::LerpUnclamped({0, 0}, {2, 4}, 2.0f).Equals({4, 8}));
    EXPECT_TRUE(Vector2::ClampMagnitude({3, 4}, 1) == Vector2(0.6f, 0.8f));
    EXPECT_FLOAT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
}

TEST(Vector4Test, Basics) {
    Vector4 v{1, 2, 3, 4};
    EXPECT_FLOAT_EQ(Vector4::Dot(v, {1, 1, 1, 1}), 10.0f);
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).Magnitude(), 2.0f);
    EXPECT_TRUE(Vector4(1, 1, 1, 1).Normalized() == Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(Vector4(1e-6f, 0, 0, 0).Normalized().Equals(Vector4::Zero()));
    EXPECT_TRUE(Vector4::Lerp({0, 0, 0, 0}, v, 0.5f).Equals({0.5f, 1, 1.5f, 2}));
    // Conversions between sizes are implicit: narrowing drops w, widening fills it with 0.
    Vector3 v3 = v;
    EXPECT_TRUE(v3.Equals({1, 2, 3}));
    Vector4 from3 = Vector3{1, 2, 3};
    EXPECT_TRUE(from3.Equals({1, 2, 3, 0}));
    EXPECT_EQ(v[3], 4.0f);
}
