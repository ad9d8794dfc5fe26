/*
 * Feeds known samples to InputFilter and PositionFilter and compares the weighted averages with
 * worked numbers. The newest sample weighs 1, each older one is multiplied by the decay once more,
 * and the oldest kept sample has no weight.
 */
#include "controls/InputFilter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

namespace {
using engine::Vector2;
using engine::Vector3;

TEST(InputFilterTest, AStepInputRisesByTheWeightsOfTheNewestNineSamples) {
    InputFilter filter(10, 0.6f);
    // Unfilled slots count as zero. The nine weights 1, 0.6, 0.36 and so on add up to about
    // 2.4748, so the first frame gives 1 / 2.4748 = 0.4041 and the second 1.6 / 2.4748 = 0.6465.
    const float expected[] = {0.4041f, 0.6465f, 0.792f, 0.8793f, 0.9316f, 0.963f, 0.9819f, 0.9932f, 1.0f, 1.0f};
    for (int frame = 0; frame < 10; ++frame) {
        filter.AddSample(Vector2(1, 0));
        EXPECT_NEAR(filter.GetValue().x, expected[frame], 1e-4f) << "frame " << frame + 1;
        EXPECT_FLOAT_EQ(filter.GetValue().y, 0);
    }
}

TEST(InputFilterTest, TheArrayHoldsTheNewestSamplesNewestFirst) {
    InputFilter filter(3, 0.5f);
    for (int i = 1; i <= 5; ++i) filter.AddSample(Vector2(static_cast<float>(i), 0));
    ASSERT_EQ(filter.GetSamples().size(), 3u);
    EXPECT_EQ(filter.GetSamples()[0], Vector2(5, 0));
    EXPECT_EQ(filter.GetSamples()[1], Vector2(4, 0));
    EXPECT_EQ(filter.GetSamples()[2], Vector2(3, 0));
    // Only the newest two weigh: (5 + 4 x 0.5) / 1.5; the oldest kept sample carries nothing.
    EXPECT_FLOAT_EQ(filter.GetValue().x, 7.0f / 1.5f);
}

TEST(InputFilterTest, ResetKeepsTheValueWhilePositionResetTakesItAtOnce) {
    InputFilter input(10, 0.5f);
    input.AddSample(Vector2(2, 2));
    const Vector2 before = input.GetValue();
    input.Reset(Vector2(-1, 3));
    // Reset replaces the stored samples only; the value follows at the next AddSample.
    EXPECT_EQ(input.GetValue(), before);
    for (const Vector2& s : input.GetSamples()) EXPECT_EQ(s, Vector2(-1, 3));
    input.AddSample(Vector2(-1, 3));
    EXPECT_EQ(input.GetValue(), Vector2(-1, 3));

    PositionFilter position(10, 0.5f);
    position.AddSample(Vector3(5, 5, 5));
    position.Reset(Vector3(1, 2, 3));
    EXPECT_EQ(position.GetValue(), Vector3(1, 2, 3));
    for (const Vector3& s : position.GetSamples()) EXPECT_EQ(s, Vector3(1, 2, 3));
}

TEST(InputFilterTest, TooFewSamplesAreRaisedToTwoWithAWarning) {
    for (int size : {1, 0, -3}) {
        // Cleared on each pass, so the warning has to come from this size.
        engine::Log::Clear();
        InputFilter filter(size, 0.6f);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "InputFilter")) << size;
        // A single slot would have no weighted sample and divide zero by zero. With two, the
        // newest alone counts and comes back unchanged.
        EXPECT_EQ(filter.NumSamples(), 2);
        filter.AddSample(Vector2(0.5f, -1));
        EXPECT_EQ(filter.GetValue(), Vector2(0.5f, -1)) << size;  // a number, not NaN
        PositionFilter position(size, 0.6f);
        position.AddSample(Vector3(1, 2, 3));
        EXPECT_EQ(position.GetValue(), Vector3(1, 2, 3)) << size;
    }
    engine::Log::Clear();
    InputFilter fine(2, 0.6f);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);
}

TEST(InputFilterTest, WeightsThatCancelOutGiveTheNewestSample) {
    InputFilter filter(3, -1.0f);  // weights 1 and -1
    filter.AddSample(Vector2(1, 1));
    filter.AddSample(Vector2(3, 0));
    EXPECT_FALSE(std::isnan(filter.GetValue().x));
    // The weighted sum for x is 3 - 1 = 2 over a total weight of 0, so the filter falls back to
    // the newest sample.
    EXPECT_EQ(filter.GetValue(), Vector2(3, 0));
}

}  // namespace
