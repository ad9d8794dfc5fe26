/*
 * Pins the interpolation helpers to hand-computed values, with exact results at the ends of each
 * curve. The scalar easing curves run from a table, the vector overloads are compared with each
 * other, and the remaining helpers get direct calls.
 */
#include <gtest/gtest.h>

#include "camera/Interpolation.h"

namespace {
using camera::Interpolation;
using engine::Vector2;
using engine::Vector3;

TEST(InterpolationCurvesTest, EaseCurvesMeetTheirEnds) {
    struct Case {
        const char* name;
        // This pointer type picks the float overload of each name, since the same names also take
        // vectors.
        float (*curve)(float, float, float);
        float t, expected;
    } cases[] = {
        {"Lerp", &Interpolation::Lerp, 0.25f, 0.25f},
        {"Lerp", &Interpolation::Lerp, 2.0f, 2.0f},  // not clamped
        {"LerpS", &Interpolation::LerpS, 0.5f, 0.5f},
        {"LerpS", &Interpolation::LerpS, 0.25f, 0.15625f},
        {"LerpS", &Interpolation::LerpS, 1.0f, 1.0f},
        {"LerpS2", &Interpolation::LerpS2, 0.5f, 0.625f},
        {"LerpS3", &Interpolation::LerpS3, 0.0f, 1.0f},
        {"LerpS3", &Interpolation::LerpS3, 1.0f, 0.0f},
        {"LerpS3", &Interpolation::LerpS3, 0.5f, 0.375f},
    };
    // From 0 to 1 the result is the curve itself. LerpS matches 3t² - 2t³: at 0.25 that is 0.1875
    // - 0.03125 = 0.15625.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.curve(0.0f, 1.0f, c.t), c.expected) << c.name << " t=" << c.t;
}

// Swapping the end points of one curve gives the other, so LerpS3 starts at its second argument
// and finishes at its first.
TEST(InterpolationCurvesTest, LerpS3RunsLerpS2Backwards) {
    for (float t : {0.0f, 0.1f, 0.33f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_FLOAT_EQ(Interpolation::LerpS3(2.0f, 7.0f, t), Interpolation::LerpS2(7.0f, 2.0f, t)) << t;
        EXPECT_EQ(Interpolation::LerpS3(Vector3(1, 2, 3), Vector3(-1, 0, 5), t),
                  Interpolation::LerpS2(Vector3(-1, 0, 5), Vector3(1, 2, 3), t));
    }
    EXPECT_EQ(Interpolation::LerpS3(Vector2(0, 0), Vector2(4, 8), 0.0f), Vector2(4, 8));
    EXPECT_EQ(Interpolation::LerpS(Vector2(0, 0), Vector2(4, 8), 0.5f), Vector2(2, 4));
    EXPECT_EQ(Interpolation::LerpS(Vector3(0, 0, 0), Vector3(4, 8, 2), 1.0f), Vector3(4, 8, 2));
}

TEST(InterpolationCurvesTest, ToolkitCurves) {
    // The last argument is the exponent: 10 * 0.5² = 2.5.
    EXPECT_FLOAT_EQ(Interpolation::LerpExpN(0, 10, 0.5f, 2), 2.5f);
    // The arguments are time, start, change and duration. The 10 is an amount to add, not the end
    // value, so the curve ends at 5 + 10 = 15.
    EXPECT_FLOAT_EQ(Interpolation::EaseInOutCubic(0, 5, 10, 2), 5);
    EXPECT_FLOAT_EQ(Interpolation::EaseInOutCubic(1, 5, 10, 2), 10);   // half way
    EXPECT_FLOAT_EQ(Interpolation::EaseInOutCubic(2, 5, 10, 2), 15);   // the end
    EXPECT_EQ(Interpolation::InterpolateTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), 2, 0.5f), Vector3(1, 0, 0));
    // The step is 2 * 0.5 = 1, but only 0.5 remains, so the result stops on the target instead of
    // passing it.
    EXPECT_EQ(Interpolation::InterpolateTowards(Vector3(0, 0, 0), Vector3(0.5f, 0, 0), 2, 0.5f), Vector3(0.5f, 0, 0));
    // Both splines run from p1 to p2; the outer points only shape the path between them.
    const Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(2, 1, 0), p3(3, 1, 0);
    EXPECT_EQ(Interpolation::CatmullRom(p0, p1, p2, p3, 0), p1);
    EXPECT_EQ(Interpolation::CatmullRom(p0, p1, p2, p3, 1), p2);
    EXPECT_EQ(Interpolation::Cubic(p0, p1, p2, p3, 0), p1);
    EXPECT_EQ(Interpolation::Cubic(p0, p1, p2, p3, 1), p2);
}

}  // namespace
