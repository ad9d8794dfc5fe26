/*
 * Checks the noise stack from the bottom up: the fractal octave weights, the Perlin lattice noise,
 * then the time-driven SmoothRandom. The first two are plain objects that need no world, while
 * SmoothRandom keeps static state and reads the world's clock, so its fixture reseeds it after the
 * world is set up.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"
#include "camera/SmoothRandom.h"

namespace {

class SmoothRandomTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SmoothRandom::Reseed(0);
    }
};

TEST(FractalNoiseTest, EveryOctaveCarriesTheSameWeight) {
    FractalNoise noise(1.27f, 2.04f, 8.36f);
    ASSERT_EQ(noise.WholeOctaves(), 8);
    // The weight is 2.04 to the power -1.27, about 0.40436, and is the same at every index instead
    // of falling per octave. Index 8 is included because the fractional 0.36 octave needs a weight
    // too.
    for (int i = 0; i <= 8; ++i) EXPECT_NEAR(noise.Weights()[i], 0.40436f, 1e-5f) << i;
}

TEST(FractalNoiseTest, AHugeOctaveCountStaysInsideTheWeightTable) {
    FractalNoise noise(1.0f, 2.0f, 1e9f);
    EXPECT_TRUE(std::isfinite(noise.HybridMultifractal(0.3f, 0.7f, 0)));
}

TEST(PerlinTest, NoiseIsZeroOnTheLatticeBoundedAndSmooth) {
    const Perlin p(7);
    EXPECT_FLOAT_EQ(p.Noise(3.0f, 5.0f), 0.0f);  // every corner offset is zero on a lattice point
    float prev = p.Noise(0.0f, 0.5f);
    // Steps of 0.01 along y = 0.5, midway between lattice rows, so the samples aren't all zero. A
    // change under 0.05 per step limits the slope to about 5.
    for (int i = 1; i < 2000; ++i) {
        const float x = i * 0.01f;
        const float v = p.Noise(x, 0.5f);
        EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_LT(std::fabs(v - prev), 0.05f) << x;  // no jumps between close samples
        prev = v;
    }
}

TEST(PerlinTest, TheSameSeedGivesTheSameNoiseAndAnotherSeedOther) {
    const Perlin a(3), b(3), c(4);
    int differ = 0;
    for (int i = 0; i < 50; ++i) {
        const float x = i * 0.37f, y = i * 0.11f;
        EXPECT_EQ(a.Noise(x, y), b.Noise(x, y));
        if (a.Noise(x, y) != c.Noise(x, y)) ++differ;
    }
    // Not all 50 can differ: the first sample is the lattice point (0, 0), where every seed gives
    // zero.
    EXPECT_GT(differ, 40);
}

TEST_F(SmoothRandomTest, SameFrameSameVectorAndItDriftsOverTime) {
    Seconds(1.0f);
    const engine::Vector3 a = SmoothRandom::GetVector3(10);
    // Reading again within a frame must not advance the noise; only time does.
    EXPECT_EQ(a, SmoothRandom::GetVector3(10));
    Seconds(1.0f);
    const engine::Vector3 b = SmoothRandom::GetVector3(10);
    EXPECT_NE(a, b);
    // The hybrid sum of nine octaves weighted 0.40436 stays well inside a few units.
    for (float c : {b.x, b.y, b.z}) EXPECT_LT(std::fabs(c), 3.0f);
}

TEST_F(SmoothRandomTest, SpeedZeroStaysConstant) {
    const engine::Vector3 a = SmoothRandom::GetVector3(0);
    Seconds(2.0f);
    EXPECT_EQ(a, SmoothRandom::GetVector3(0));
}

TEST_F(SmoothRandomTest, ASeedRepeatsTheSequence) {
    Seconds(0.5f);
    const engine::Vector3 a = SmoothRandom::GetVector3(25);
    const float f = SmoothRandom::Get(25);
    // No time passes between the two reads, so seed and clock both match and the floats can be
    // compared exactly.
    SmoothRandom::Reseed(0);
    EXPECT_EQ(a, SmoothRandom::GetVector3(25));
    EXPECT_EQ(f, SmoothRandom::Get(25));
}

}  // namespace
