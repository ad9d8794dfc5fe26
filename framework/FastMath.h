#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

// Geometry of points, segments and rectangles in the x-y plane (screen marks), single precision.
// Every edge test includes its end points.
class FastMath {
public:
    // rect.x <= x <= rect.x + width and rect.y <= y <= rect.y + height; z is ignored.
    static bool PointInRect(const engine::Vector3& viewportPos, const engine::Rect& rect);
    // The vector's direction at length `size`; zero for a vector of length 1e-5 or less.
    static engine::Vector3 SetVectorLength(const engine::Vector3& vector, float size);
    // Whether segment a1-a2 meets segment b1-b2 (parallel segments never do). On success
    // `intersection` is the point on a1-a2, z interpolated too; otherwise it is zero.
    static bool Intersects(const engine::Vector3& a1, const engine::Vector3& a2, const engine::Vector3& b1,
                           const engine::Vector3& b2, engine::Vector3& intersection);
    // Where segment start-end first crosses the rectangle's sides, tried right, left, top, bottom;
    // zero when it crosses none.
    static engine::Vector3 LineIntersectionRect(const engine::Vector3& start, const engine::Vector3& end,
                                                const engine::Rect& rect);
};
