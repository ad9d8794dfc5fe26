#include <gtest/gtest.h>

#include "character/Defence.h"

namespace {

Defence Table(std::initializer_list<DefencePrimitive> rows, float min = 0, float max = 1) {
    Defence d;
    d.defencePrimitives = rows;
    d.MinLimit = min;
    d.MaxLimit = max;
    return d;
}

TEST(DefenceTest, ReadsTakeTheLastRowOfATypeWritesTheFirst) {
    Defence d = Table({{DamageType::Bullet, 0.1f}, {DamageType::Explosion, 0.5f}, {DamageType::Bullet, 0.3f}});
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.3f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0) << "a type without a row";
    EXPECT_FLOAT_EQ(Defence{}.GetValue(DamageType::Instant), 0) << "an empty table";

    d.SetValue(DamageType::Bullet, 0.7f);
    EXPECT_FLOAT_EQ(d.defencePrimitives[0].DefenceMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.3f) << "the last row still answers";

    d.SetValue(DamageType::Energy, 0.2f);
    ASSERT_EQ(d.defencePrimitives.size(), 4u);
    EXPECT_EQ(d.defencePrimitives[3].DamageType, DamageType::Energy);
    EXPECT_FLOAT_EQ(d.defencePrimitives[3].DefenceMultiplier, 0.2f);
}

TEST(DefenceTest, NewRowIsInstantWithoutDefence) {
    DefencePrimitive row;
    EXPECT_EQ(row.DamageType, DamageType::Instant);
    EXPECT_FLOAT_EQ(row.DefenceMultiplier, 0);
    Defence d;
    EXPECT_FLOAT_EQ(d.MinLimit, 0);
    EXPECT_FLOAT_EQ(d.MaxLimit, 1);
    d.Init(10);
    EXPECT_TRUE(d.defencePrimitives.empty());
    EXPECT_GE(d.defencePrimitives.capacity(), 10u);
}

TEST(DefenceTest, WritesAreHeldToTheLimits) {
    struct Case {
        float min, max, written, stored;
    };
    const Case cases[] = {
        {0, 1, 1.5f, 1}, {0, 1, -0.5f, 0}, {0, 1, 0.4f, 0.4f}, {0, 2, 1.5f, 1.5f}, {0.2f, 0.8f, 0.1f, 0.2f},
    };
    for (const auto& c : cases) {
        Defence d = Table({}, c.min, c.max);
        d.SetValue(DamageType::Bullet, c.written);
        EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), c.stored) << c.written << " into [" << c.min << ", " << c.max << "]";
    }
}

TEST(DefenceTest, AddingTwoDefaultTablesWidensTheLimitsToTwo) {
    Defence plain;
    plain.SetValue(DamageType::Bullet, 1.5f);
    EXPECT_FLOAT_EQ(plain.GetValue(DamageType::Bullet), 1);

    Defence sum = Defence{} + Defence{};
    EXPECT_FLOAT_EQ(sum.MinLimit, 0);
    EXPECT_FLOAT_EQ(sum.MaxLimit, 2);
    sum.SetValue(DamageType::Bullet, 1.5f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Bullet), 1.5f);
}

TEST(DefenceTest, SumAddsRowsTypeByType) {
    Defence a = Table({{DamageType::Bullet, 0.6f}, {DamageType::MeleeHit, 0.2f}});
    Defence b = Table({{DamageType::Bullet, 0.7f}, {DamageType::Explosion, 0.3f}});
    Defence sum = a + b;
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Bullet), 1.3f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::MeleeHit), 0.2f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Explosion), 0.3f);
    // The operands are left alone.
    EXPECT_FLOAT_EQ(a.GetValue(DamageType::Bullet), 0.6f);
    EXPECT_FLOAT_EQ(a.MaxLimit, 1);

    // In place, a table added to itself doubles.
    a.Add(a);
    EXPECT_FLOAT_EQ(a.GetValue(DamageType::Bullet), 1.2f);
    EXPECT_FLOAT_EQ(a.MaxLimit, 2);
}

TEST(DefenceTest, SetTakesTheLimitsAndRowsOfTheOtherAndKeepsRowsItLacks) {
    Defence d = Table({{DamageType::Water, 0.9f}, {DamageType::Bullet, 0.1f}});
    Defence other = Table({{DamageType::Bullet, 0.4f}, {DamageType::Energy, 0.5f}}, 0.1f, 0.6f);
    d.Set(other);
    EXPECT_FLOAT_EQ(d.MinLimit, 0.1f);
    EXPECT_FLOAT_EQ(d.MaxLimit, 0.6f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.4f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Energy), 0.5f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0.9f) << "a row the other lacks is not re-limited";
}

TEST(DefenceTest, ScalingMultipliesEveryRowWithinTheLimitsOfTheTable) {
    Defence d = Table({{DamageType::Bullet, 0.4f}, {DamageType::Explosion, 0.8f}});
    Defence half = d * 0.5f;
    EXPECT_FLOAT_EQ(half.GetValue(DamageType::Bullet), 0.2f);
    EXPECT_FLOAT_EQ(half.GetValue(DamageType::Explosion), 0.4f);
    Defence doubled = d * 2;
    EXPECT_FLOAT_EQ(doubled.GetValue(DamageType::Bullet), 0.8f);
    EXPECT_FLOAT_EQ(doubled.GetValue(DamageType::Explosion), 1) << "held to the upper limit";
    EXPECT_FLOAT_EQ((d * -1).GetValue(DamageType::Bullet), 0) << "held to the lower limit";
}

TEST(DefenceTest, DifferenceSubtractsRowsAndKeepsTheLimits) {
    Defence a = Table({{DamageType::Bullet, 0.6f}, {DamageType::MeleeHit, 0.2f}});
    Defence b = Table({{DamageType::Bullet, 0.25f}, {DamageType::MeleeHit, 0.5f}}, 0, 2);
    Defence diff = a - b;
    EXPECT_FLOAT_EQ(diff.GetValue(DamageType::Bullet), 0.35f);
    EXPECT_FLOAT_EQ(diff.GetValue(DamageType::MeleeHit), 0) << "never below the lower limit";
    EXPECT_FLOAT_EQ(diff.MinLimit, 0);
    EXPECT_FLOAT_EQ(diff.MaxLimit, 1);
}

TEST(DefenceTest, CrossedLimitsGiveTheUpperOne) {
    Defence d = Table({}, 0.8f, 0.3f);
    d.SetValue(DamageType::Bullet, 0.5f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.3f);
}

}  // namespace
