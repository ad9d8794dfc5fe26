/*
 * Checks LerpS2 on floats and vectors. The expected values follow t + t² - t³, which leaves the
 * start at slope 1 and arrives at slope 0; at 0.5 that is 0.5 + 0.25 - 0.125 = 0.625.
 */
#include "camera/Interpolation.h"

#include <gtest/gtest.h>

namespace {
using engine::Vector2;
using engine::Vector3;

TEST(InterpolationTest, LerpS2EasesOutFromFullSpeed) {
    struct Case {
        float t, expected;
    } cases[] = {{0, 0}, {0.25f, 0.296875f}, {0.5f, 0.625f}, {1, 1}, {2, -2} /* not clamped */};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(camera::Interpolation::LerpS2(0.0f, 1.0f, c.t), c.expected) << c.t;
    EXPECT_FLOAT_EQ(camera::Interpolation::LerpS2(10.0f, 20.0f, 0.5f), 16.25f);
    EXPECT_EQ(camera::Interpolation::LerpS2(Vector3(0, 0, 0), Vector3(2, -4, 8), 0.5f), Vector3(1.25f, -2.5f, 5));
    EXPECT_EQ(camera::Interpolation::LerpS2(Vector2(1, 1), Vector2(3, 1), 1.0f), Vector2(3, 1));
}

}  // namespace
