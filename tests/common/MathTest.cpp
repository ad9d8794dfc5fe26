/*
 * Checks the camera's angle conversions, horizontal flattening and scalar range helpers against
 * values worked out by hand. Angles are passed in radians and results come back through reference
 * parameters. Directions are also sent to angles and back, which must return the same direction at
 * unit length.
 */
#include "common/Math.h"

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

namespace {
using camera::Math;
using engine::Vector3;

// Yaw turns from +Z towards +X and pitch rises from the horizontal plane, so (1, -1, 0) gives yaw
// 90 and pitch -45.
TEST(MathTest, SphericalAnglesFollowTheCameraConvention) {
    struct Case {
        Vector3 dir;
        float yaw, pitch;  // degrees
    } cases[] = {
        {{0, 0, 1}, 0, 0},   {{1, 0, 0}, 90, 0},   {{-1, 0, 0}, -90, 0},
        {{0, 0, -1}, 180, 0}, {{0, 1, 1}, 0, 45},  {{1, -1, 0}, 90, -45},
    };
    for (const auto& c : cases) {
        float yaw = 0, pitch = 0;
        Math::ToSpherical(c.dir, yaw, pitch);
        EXPECT_NEAR(yaw * engine::Mathf::Rad2Deg, c.yaw, 1e-4f) << c.dir.ToString();
        EXPECT_NEAR(pitch * engine::Mathf::Rad2Deg, c.pitch, 1e-4f) << c.dir.ToString();
    }
}

TEST(MathTest, CartesianOfSphericalGivesTheDirectionNormalised) {
    for (const Vector3& d : {Vector3(3, 4, 5), Vector3(-2, -7, 1), Vector3(0.01f, 9, 0), Vector3(-5, 0, -5)}) {
        float yaw = 0, pitch = 0;
        Math::ToSpherical(d, yaw, pitch);
        Vector3 back;
        Math::ToCartesian(yaw, pitch, back);
        EXPECT_NEAR(back.x, d.Normalized().x, 1e-5f);
        EXPECT_NEAR(back.y, d.Normalized().y, 1e-5f);
        EXPECT_NEAR(back.z, d.Normalized().z, 1e-5f);
    }
}

TEST(MathTest, VectorXZFlattensAndNormalises) {
    EXPECT_EQ(Math::VectorXZ(Vector3(0, 1, 0)), Vector3::Zero());
    // A horizontal part this short counts as zero instead of being scaled up to (1, 0, 0).
    EXPECT_EQ(Math::VectorXZ(Vector3(1e-6f, 5, 0)), Vector3::Zero());
    // Height is dropped first: (3, 4) has length 5, giving 0.6 and 0.8.
    EXPECT_EQ(Math::VectorXZ(Vector3(3, 7, 4)), Vector3(0.6f, 0, 0.8f));
}

TEST(MathTest, RangeHelpers) {
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(15, 10, 20), 0.5f);
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(99, 10, 20), 1.0f);
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(-5, 10, 20), 0.0f);
    EXPECT_FLOAT_EQ(Math::NormalizeValueInRange(3, 5, 5), 1.0f);  // empty range, no division by zero
    EXPECT_FLOAT_EQ(Math::DeNormalizeValueInRange(0.25f, 10, 20), 12.5f);
    EXPECT_TRUE(Math::IsInRange(10, 10, 20));
    EXPECT_FALSE(Math::IsInRange(20.5f, 10, 20));
    EXPECT_FLOAT_EQ(Math::ConvergeToValue(10, 9, 0.5f, 4), 10);  // never passes the target
    // The step is 0.5 * 4 = 2 towards 10; from 9 the same step would reach 11, so the line above
    // stops at 10.
    EXPECT_FLOAT_EQ(Math::ConvergeToValue(10, 0, 0.5f, 4), 2);
    EXPECT_FLOAT_EQ(Math::ConvergeToValue(-1, 0, 0.1f, 4), -0.4f);
    // One full turn is subtracted here, 1.5 - 2 = -0.5 in units of pi; below, one is added, -1.25
    // + 2 = 0.75.
    float a = 1.5f * engine::Mathf::PI;
    Math::ToPIRange(a);
    EXPECT_FLOAT_EQ(a, -0.5f * engine::Mathf::PI);
    float b = -1.25f * engine::Mathf::PI;
    Math::ToPIRange(b);
    EXPECT_FLOAT_EQ(b, 0.75f * engine::Mathf::PI);
    int x = 1, y = 2;
    Math::Swap(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

}  // namespace
