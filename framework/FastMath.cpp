/*
 * Plane geometry in which the rectangle crossing is reduced to four segment tests, each done by
 * Intersects with cross products of the x and y parts.
 */
#include "framework/FastMath.h"

using engine::Rect;
using engine::Vector3;

bool FastMath::PointInRect(const Vector3& viewportPos, const Rect& rect) {
    return viewportPos.x >= rect.x && viewportPos.x <= rect.x + rect.width && viewportPos.y >= rect.y &&
           viewportPos.y <= rect.y + rect.height;
}

Vector3 FastMath::SetVectorLength(const Vector3& vector, float size) {
    // Normalized() already gives zero at or below the 1e-5 length.
    return vector.Normalized() * size;
}

// Solves a1 + t * da = b1 + u * db. For (0,0)-(4,0) and (1,-1)-(1,1), den is 8, t is 0.25 and u is
// 0.5, so they meet at (1,0).
bool FastMath::Intersects(const Vector3& a1, const Vector3& a2, const Vector3& b1, const Vector3& b2,
                          Vector3& intersection) {
    intersection = Vector3::Zero();
    const Vector3 da = a2 - a1;
    const Vector3 db = b2 - b1;
    const float den = da.x * db.y - da.y * db.x;
    // Also zero when either segment has no length; leaving here keeps the divisions below defined.
    if (den == 0) return false;
    const Vector3 c = b1 - a1;
    const float t = (c.x * db.y - c.y * db.x) / den;
    if (t < 0 || t > 1) return false;
    const float u = (da.y * c.x - da.x * c.y) / den;
    if (u < 0 || u > 1) return false;
    intersection = a1 + da * t;
    return true;
}

Vector3 FastMath::LineIntersectionRect(const Vector3& start, const Vector3& end, const Rect& rect) {
    const float left = rect.x, right = rect.x + rect.width, bottom = rect.y, top = rect.y + rect.height;
    const Vector3 sides[4][2] = {
        {{right, bottom, 0}, {right, top, 0}},
        {{left, bottom, 0}, {left, top, 0}},
        {{left, top, 0}, {right, top, 0}},
        {{left, bottom, 0}, {right, bottom, 0}},
    };
    Vector3 hit;
    // The table's order decides, not the distance from `start`: a segment running left to right
    // through the whole rectangle reports its right side.
    for (const auto& side : sides)
        if (Intersects(start, end, side[0], side[1], hit)) return hit;
    return Vector3::Zero();
}
