/*
 * Checks axis-aligned boxes, rays and planes, the shapes used for spatial queries. Most box tests
 * share one constant box whose minimum corner is the origin, so expected values can be read
 * straight from its size. Rays normalise their direction, which makes the distances returned by
 * box and plane hits world lengths. Planes store a unit normal and an offset, and their signed
 * distance is the dot product with the normal plus that offset.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "tests/support/Matchers.h"

using namespace engine;

namespace {
void ExpectVecNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_THAT(a, testing_support::VectorNear(b, tol));
}
// The constructor takes the centre and the full size, while the extents field holds half the size.
const Bounds kBox({1, 2, 3}, {2, 4, 6});  // min (0, 0, 0), max (2, 4, 6)
}  // namespace

TEST(BoundsTest, CentreSizeMinMax) {
    EXPECT_TRUE(kBox.extents.Equals({1, 2, 3}));
    EXPECT_TRUE(kBox.Size().Equals({2, 4, 6}));
    EXPECT_TRUE(kBox.Min().Equals({0, 0, 0}));
    EXPECT_TRUE(kBox.Max().Equals({2, 4, 6}));
    Bounds b = Bounds::FromMinMax({-1, -1, -1}, {3, 1, 1});
    EXPECT_TRUE(b.center.Equals({1, 0, 0}));
    EXPECT_TRUE(b.extents.Equals({2, 1, 1}));
}

TEST(BoundsTest, ClosestPoint) {
    struct Case { Vector3 p, closest; };
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}},      // inside: itself
        {{-5, 1, 1}, {0, 1, 1}},     // off one face
        {{3, 5, 7}, {2, 4, 6}},      // off a corner
        {{1, -3, 10}, {1, 0, 6}},    // off an edge
        {{2, 4, 6}, {2, 4, 6}},      // on the corner
    };
    for (const Case& c : cases) {
        ExpectVecNear(kBox.ClosestPoint(c.p), c.closest);
        // The squared distance must agree with the closest point. For (3, 5, 7) that point is one
        // unit off on each axis, so the result is 3.
        EXPECT_NEAR(kBox.SqrDistance(c.p), (c.closest - c.p).SqrMagnitude(), 1e-5f);
    }
}

TEST(BoundsTest, ContainsIncludesTheFaces) {
    EXPECT_TRUE(kBox.Contains({1, 1, 1}));
    EXPECT_TRUE(kBox.Contains({0, 0, 0}));
    EXPECT_TRUE(kBox.Contains({2, 4, 6}));
    EXPECT_FALSE(kBox.Contains({2.001f, 1, 1}));
    EXPECT_FALSE(kBox.Contains({1, -0.001f, 1}));
}

TEST(BoundsTest, IntersectsIncludesTouching) {
    EXPECT_TRUE(kBox.Intersects(Bounds({3, 2, 3}, {2, 2, 2})));   // touches at x = 2
    EXPECT_TRUE(kBox.Intersects(Bounds({1, 2, 3}, {0.5f, 0.5f, 0.5f})));  // inside
    // This box starts at x = 3.1 - 1 = 2.1, just past the face at 2. The next one ends at z = -1,
    // below the face at 0.
    EXPECT_FALSE(kBox.Intersects(Bounds({3.1f, 2, 3}, {2, 2, 2})));
    EXPECT_FALSE(kBox.Intersects(Bounds({1, 2, -2}, {2, 2, 2})));
}

TEST(BoundsTest, EncapsulateAndExpand) {
    Bounds b = kBox;
    b.Encapsulate(Vector3{-2, 1, 10});
    EXPECT_TRUE(b.Min().Equals({-2, 0, 0}));
    EXPECT_TRUE(b.Max().Equals({2, 4, 10}));
    // This box spans y from 9 to 11 and z from -1 to 1, so it raises the top from 4 to 11 and
    // lowers the minimum z to -1. The sides that already reach further stay put.
    b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
    EXPECT_TRUE(b.Max().Equals({2, 11, 10}));
    EXPECT_TRUE(b.Min().Equals({-2, 0, -1}));
    Bounds e = kBox;
    // Expand adds to the full size, not to the extents, so each face moves by half the amount and
    // the centre stays where it is.
    e.Expand(2);
    EXPECT_TRUE(e.Size().Equals({4, 6, 8}));
    e.Expand({2, 0, 0});
    EXPECT_TRUE(e.Size().Equals({6, 6, 8}));
    EXPECT_TRUE(e.center.Equals(kBox.center));
}

TEST(BoundsTest, RayIntersection) {
    struct Case { Vector3 origin, dir; bool hit; float distance; };
    // The diagonal case has direction (0.6, 0.8, 0), which brings both x and y to 0 after 5 units.
    // On a miss, the distance in the table is not compared.
    const Case cases[] = {
        {{-5, 1, 1}, {1, 0, 0}, true, 5},
        {{1, 10, 1}, {0, -1, 0}, true, 6},
        {{-5, 1, 1}, {-1, 0, 0}, false, 0},   // box behind the origin
        {{-5, 10, 1}, {1, 0, 0}, false, 0},   // passes above
        {{1, 1, 1}, {1, 0, 0}, true, -1},     // origin inside: entry lies 1 behind
        {{-3, -4, 3}, {3, 4, 0}, true, 5},    // diagonal, direction normalised by the ray
    };
    for (const Case& c : cases) {
        float d = 123;
        bool hit = kBox.IntersectRay(Ray(c.origin, c.dir), d);
        EXPECT_EQ(hit, c.hit) << c.origin << c.dir;
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f) << c.origin << c.dir;
        }
        // The overload without a distance must give the same answer.
        EXPECT_EQ(kBox.IntersectRay(Ray(c.origin, c.dir)), c.hit);
    }
    float d;
    // The ray has no x component, so the x test can't divide by it and has to compare the origin
    // with the faces instead.
    EXPECT_TRUE(kBox.IntersectRay(Ray({2, 5, 3}, {0, -1, 0}), d));  // along the face x = 2: faces count
    EXPECT_NEAR(d, 1.0f, 1e-5f);
}

TEST(RayTest, DirectionIsNormalised) {
    Ray r({1, 1, 1}, {0, 0, 5});
    EXPECT_TRUE(r.direction.Equals({0, 0, 1}));
    ExpectVecNear(r.GetPoint(2), {1, 1, 3});
    Ray def;
    EXPECT_TRUE(def.direction.Equals(Vector3::Forward()));
}

TEST(PlaneTest, DistancesAndSides) {
    // Built from a normal and a point. The normal is scaled to unit length and the offset is
    // -Dot(normal, point) = -3.
    Plane p(Vector3{0, 2, 0}, Vector3{0, 3, 0});  // y = 3
    EXPECT_TRUE(p.normal.Equals({0, 1, 0}));
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 5, 5}), 2.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 1, 5}), -2.0f);
    EXPECT_TRUE(p.GetSide({0, 4, 0}));
    EXPECT_FALSE(p.GetSide({0, 2, 0}));
    EXPECT_TRUE(p.SameSide({0, 4, 0}, {9, 9, 9}));
    EXPECT_FALSE(p.SameSide({0, 4, 0}, {0, 0, 0}));
    // The point is 4 above the plane, so it moves 4 against the normal and y goes from 7 to 3.
    ExpectVecNear(p.ClosestPointOnPlane({1, 7, -2}), {1, 3, -2});
    Plane f = p.Flipped();
    EXPECT_TRUE(f.normal.Equals({0, -1, 0}));
    EXPECT_FLOAT_EQ(f.distance, 3.0f);
    Plane t = Plane::Translate(p, {0, 1, 0});
    EXPECT_FLOAT_EQ(t.distance, -2.0f);  // the engine's Translate adds Dot(normal, t) to distance
}

TEST(PlaneTest, ThreePointsAreClockwiseSeenFromTheNormal) {
    // Left-handed: a, b, c = origin, forward, right gives up.
    Plane p({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    ExpectVecNear(p.normal, {0, 1, 0});
    EXPECT_NEAR(p.distance, 0.0f, 1e-6f);
}

TEST(PlaneTest, Raycast) {
    Plane ground(Vector3::Up(), Vector3::Zero());
    float enter = -1;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 10.0f, 1e-5f);
    // The normalised direction is (0, -0.6, 0.8), so falling 3 units takes 3 / 0.6 = 5 along the
    // ray.
    EXPECT_TRUE(ground.Raycast(Ray({0, 3, 0}, {0, -3, 4}), enter));
    EXPECT_NEAR(enter, 5.0f, 1e-5f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));  // parallel
    // The out value is written on a miss too: 0 when parallel, and the negative distance when the
    // plane lies behind. Callers need the return value to tell a hit.
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));  // plane behind
    EXPECT_NEAR(enter, -10.0f, 1e-5f);
    EXPECT_TRUE(ground.Raycast(Ray({0, -2, 0}, {0, 1, 0}), enter));   // from below
    EXPECT_NEAR(enter, 2.0f, 1e-5f);
}
