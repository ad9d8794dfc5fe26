/*
 * Checks the plane geometry helpers against hand-worked points and segments, then two speed
 * factors. Each test passes literal input straight to a static function, so no state carries over
 * from one to the next and they can run in any order. The geometry is decided in x and y alone.
 * Failed lookups are expected to give the zero vector, and several tables pin that down next to
 * the hits.
 */
#include "framework/FastMath.h"

#include <gtest/gtest.h>

#include "framework/CopyTransforms.h"

using engine::Rect;
using engine::Vector3;

namespace {

// EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place, so 1.8 passes
// despite rounding in a division. Around zero that margin is next to nothing, which makes the zero
// expectations practically exact.
void ExpectVector(const Vector3& expected, const Vector3& actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

}  // namespace

TEST(FastMathTest, PointInRectIncludesEveryEdgeAndIgnoresZ) {
    const Rect rect(10, 20, 30, 40);  // x 10..40, y 20..60
    struct Case {
        Vector3 point;
        bool inside;
    } cases[] = {
        {{40, 30, 0}, true},     // right edge
        {{10, 30, 0}, true},     // left edge
        {{25, 60, 0}, true},     // top edge
        {{25, 20, 0}, true},     // bottom edge
        {{40, 60, 0}, true},     // top-right corner
        {{25, 30, -99}, true},   // z plays no part
        {{40.001f, 30, 0}, false},
        {{9.999f, 30, 0}, false},
        {{25, 60.001f, 0}, false},
        {{25, 19.999f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, FastMath::PointInRect(c.point, rect)) << c.point.x << ", " << c.point.y;
}

TEST(FastMathTest, SetVectorLengthKeepsTheDirectionAndZeroesTinyVectors) {
    ExpectVector({0, 0, 5}, FastMath::SetVectorLength({0, 0, 2}, 5));
    // The input has length 5, so each part is scaled by 3/5: 3 becomes 1.8 and 4 becomes 2.4.
    ExpectVector({1.8f, 2.4f, 0}, FastMath::SetVectorLength({3, 4, 0}, 3));
    ExpectVector({0, 0, 0}, FastMath::SetVectorLength({0.00001f, 0, 0}, 5));  // exactly the limit
    ExpectVector({0, 0, 0}, FastMath::SetVectorLength({0, 0, 0}, 5));
}

TEST(FastMathTest, IntersectsCountsTouchingEndsAndZeroesTheResultOnMisses) {
    // The z case runs from 0 to 4 and is cut halfway, hence 2, although the second segment lies at
    // z 0. In the two near misses the lines would meet at (1, 1), but one segment stops at 0.9 on
    // either axis and the other at x 0.9.
    struct Case {
        const char* what;
        Vector3 a1, a2, b1, b2;
        bool hits;
        Vector3 point;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"z follows the first segment", {0, 0, 0}, {2, 2, 4}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 2}},
        {"first segment ends on the second", {0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"second segment ends on the first", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 3, 0}, true, {1, 0, 0}},
        {"shared end point", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
        {"short of the crossing", {0, 0, 0}, {0.9f, 0.9f, 0}, {0, 2, 0}, {2, 0, 0}, false, {0, 0, 0}},
        {"past the other's end", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.9f, 1.1f, 0}, false, {0, 0, 0}},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {0, 0, 0}},
        {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 7 shows that a miss really writes zeroes; an untouched result would fail
        // the comparison.
        Vector3 out(7, 7, 7);
        EXPECT_EQ(c.hits, FastMath::Intersects(c.a1, c.a2, c.b1, c.b2, out));
        ExpectVector(c.point, out);
    }
}

TEST(FastMathTest, LineIntersectionRectTakesTheSidesInOrderRightLeftTopBottom) {
    const Rect rect(0, 0, 10, 10);
    // Cutting the top-right corner: it crosses the top (at x 9) and the right side (at y 9).
    ExpectVector({10, 9, 0}, FastMath::LineIntersectionRect({8, 11, 0}, {11, 8, 0}, rect));
    // Through both the left and the right side: the right one is tried first.
    ExpectVector({10, 5, 0}, FastMath::LineIntersectionRect({-5, 5, 0}, {15, 5, 0}, rect));
    // Only the top, then only the bottom.
    ExpectVector({5, 10, 0}, FastMath::LineIntersectionRect({5, 5, 0}, {5, 15, 0}, rect));
    ExpectVector({5, 0, 0}, FastMath::LineIntersectionRect({5, 5, 0}, {5, -15, 0}, rect));
    // Ending exactly on the left side counts.
    ExpectVector({0, 5, 0}, FastMath::LineIntersectionRect({5, 5, 0}, {0, 5, 0}, rect));
    // Wholly inside or wholly outside: nothing crossed.
    ExpectVector({0, 0, 0}, FastMath::LineIntersectionRect({2, 2, 0}, {8, 8, 0}, rect));
    ExpectVector({0, 0, 0}, FastMath::LineIntersectionRect({20, 20, 0}, {30, 25, 0}, rect));
}

TEST(FastMathTest, SpeedUnitFactorsAreInverse) {
    // One metre per second is 3600 metres per hour, so 3.6 one way and its reciprocal the other.
    EXPECT_FLOAT_EQ(3.6f, framework::Utils::MsecToKmh);
    EXPECT_FLOAT_EQ(1.0f / 3.6f, framework::Utils::KmhToMsec);
}
