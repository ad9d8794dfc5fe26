#pragma once
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// 2D rectangle from (x, y) with width and height (y grows up in the engine's screen space). Contains
// includes the minimum edges and excludes the maximum ones. operator== is exact.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static constexpr Rect Zero() { return {}; }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    // Setting an edge keeps the opposite edge in place.
    void SetXMin(float v) { float xmax = XMax(); x = v; width = xmax - x; }
    void SetYMin(float v) { float ymax = YMax(); y = v; height = ymax - y; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }
    Vector2 Position() const { return {x, y}; }
    void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    Vector2 Size() const { return {width, height}; }
    void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    Vector2 Min() const { return {XMin(), YMin()}; }
    Vector2 Max() const { return {XMax(), YMax()}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

    // XMin() <= p.x < XMax() and YMin() <= p.y < YMax(); with allowInverse, a negative width or height
    // counts as the mirrored rectangle.
    bool Contains(const Vector2& p, bool allowInverse = false) const {
        float x0 = x, x1 = XMax(), y0 = y, y1 = YMax();
        if (allowInverse) {
            if (x1 < x0) { float t = x0; x0 = x1; x1 = t; }
            if (y1 < y0) { float t = y0; y0 = y1; y1 = t; }
        }
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    bool Overlaps(const Rect& o) const {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }
    static Vector2 NormalizedToPoint(const Rect& r, const Vector2& n) {
        return {Mathf::Lerp(r.x, r.XMax(), n.x), Mathf::Lerp(r.y, r.YMax(), n.y)};
    }
    static Vector2 PointToNormalized(const Rect& r, const Vector2& p) {
        return {Mathf::InverseLerp(r.x, r.XMax(), p.x), Mathf::InverseLerp(r.y, r.YMax(), p.y)};
    }
    bool operator==(const Rect&) const = default;
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
