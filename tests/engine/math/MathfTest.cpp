/*
 * Checks the scalar maths helpers against fixed values, most of them in tables of input and
 * expected output. The cases concentrate on the places where these helpers differ from the C++
 * standard library or from a naive formula: halves when rounding, the sign of zero, negative input
 * to wrapping, angles across 0 and 360, and equal ends in interpolation. The noise tests check
 * properties over many samples, plus the value on lattice points.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using namespace engine;

TEST(MathfTest, EpsilonIsTheSmallestDenormalNotFltEpsilon) {
    // Too small to serve as a tolerance: added to 1.0f it changes nothing. Approximate comparison
    // goes through Approximately instead.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_NE(Mathf::Epsilon, FLT_EPSILON);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Epsilon, 1.401298e-45f);
}

TEST(MathfTest, Constants) {
    EXPECT_FLOAT_EQ(Mathf::PI, 3.14159265f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad, 0.0174532925f);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg, 57.2957795f);
    EXPECT_EQ(Mathf::Infinity, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Mathf::NegativeInfinity, -std::numeric_limits<float>::infinity());
}

TEST(MathfTest, RoundToIntRoundsHalfToEven) {
    struct Case { float in; int out; };
    // Halves go to the even neighbour on both sides of zero, so 2.5 gives 2 and 3.5 gives 4.
    // std::round would give 3 for 2.5.
    const Case cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
                          {-2.5f, -2}, {2.4f, 2},  {2.6f, 3},   {-2.6f, -3}, {0.0f, 0},  {10.5f, 10},
                          {11.5f, 12}, {1.49999f, 1}, {-3.5f, -4}, {7.0f, 7}};
    for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
}

TEST(MathfTest, SignOfZeroIsOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so a test for >= 0 gives 1 where reading the sign bit
    // would give -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
}

TEST(MathfTest, ClampLerpInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 5.0f), 1.0f);
    // The ends may be given in descending order: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
}

TEST(MathfTest, RepeatAndPingPong) {
    struct Case { float t, length, repeat, pingPong; };
    // Repeat stays in [0, length) even for negative t, unlike fmod: -1 with length 3 gives 2.
    // PingPong has period 2 * length, so 4 folds back to 3 - 1 = 2, and t = 3 reaches the peak
    // where Repeat is already back at 0.
    const Case cases[] = {{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f, 1.0f},   {4.0f, 3.0f, 1.0f, 2.0f},
                          {5.5f, 3.0f, 2.5f, 0.5f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {7.0f, 3.0f, 1.0f, 1.0f},
                          {3.0f, 3.0f, 0.0f, 3.0f}, {-4.0f, 3.0f, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-6f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-6f) << c.t;
    }
}

TEST(MathfTest, Angles) {
    struct Case { float a, b, delta; };
    // The shortest turn lies in (-180, 180], so a half turn is +180 in either direction. From 0 to
    // -181 the raw difference is -181, and adding 360 gives 179.
    const Case cases[] = {{0, 90, 90},     {0, 270, -90},   {350, 10, 20},  {10, 350, -20},
                          {0, 180, 180},   {180, 0, 180},   {720, 30, 30},  {-30, 30, 60},
                          {45, 45, 0},     {0, -181, 179}};
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " " << c.b;
    // The result is the start plus part of the shortest turn and is not wrapped: 350 + 20 * 0.5 =
    // 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // The step covers the remaining 20 degrees, so the target comes back as given, 10 and not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
}

TEST(MathfTest, MoveTowards) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f);  // a negative delta moves away
}

TEST(MathfTest, SmoothStep) {
    // With s = 0.25, 3 s^2 - 2 s^3 = 0.1875 - 0.03125 = 0.15625. Values of t outside 0..1 are
    // clamped first.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.75f), 18.4375f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, -1.0f), 10.0f);
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The tolerance grows with the size of the operands: 0.5 apart passes at a million, while
    // 0.00001 apart fails at 1. Around zero it is tiny, so even 1e-30 counts as different.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, PowersOfTwo) {
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(65));
    // Zero needs its own check, since the usual bit test n & (n - 1) would accept it.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_EQ(Mathf::NextPowerOfTwo(65), 128);
    EXPECT_EQ(Mathf::NextPowerOfTwo(64), 64);
    EXPECT_EQ(Mathf::NextPowerOfTwo(0), 1);
    // 70 is 6 away from 64 and 58 from 128. 100 is 28 away from 128 and 36 from 64.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(70), 64);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(100), 128);
}

TEST(MathfTest, PerlinNoiseStaysInZeroOneAndIsHalfOnTheLattice) {
    // Each bound starts at the opposite end of the range, so the samples themselves set both.
    float lo = 1.0f, hi = 0.0f;
    for (int i = -200; i <= 200; ++i)
        for (int j = -200; j <= 200; ++j) {
            // The fractional steps cover positions between lattice points, on both sides of zero.
            // Whole-number coordinates would only ever return 0.5.
            float v = Mathf::PerlinNoise(i * 0.137f + 0.01f, j * 0.173f - 0.02f);
            // An assertion ends the test at the first bad sample. Otherwise the 401 * 401 samples
            // could each print a failure.
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = Mathf::Min(lo, v);
            hi = Mathf::Max(hi, v);
        }
    EXPECT_LT(lo, 0.2f);  // it uses most of the range
    EXPECT_GT(hi, 0.8f);
    for (int i = -3; i <= 3; ++i) EXPECT_FLOAT_EQ(Mathf::PerlinNoise(static_cast<float>(i), 7.0f), 0.5f);
}

TEST(MathfTest, PerlinNoiseIsSmoothAndDeterministic) {
    for (float x = 0.0f; x < 10.0f; x += 0.37f) {
        float a = Mathf::PerlinNoise(x, 3.3f);
        float b = Mathf::PerlinNoise(x + 0.001f, 3.3f);
        EXPECT_LT(Mathf::Abs(a - b), 0.01f);
        // Exact equality is intended: the same coordinates must give the same bits.
        EXPECT_EQ(a, Mathf::PerlinNoise(x, 3.3f));
    }
    // Both points sit in the middle of their cell, so a pattern repeating in every cell would make
    // them equal.
    EXPECT_NE(Mathf::PerlinNoise(0.5f, 0.5f), Mathf::PerlinNoise(1.5f, 0.5f));
}
