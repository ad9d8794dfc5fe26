#pragma once
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// Plane Dot(normal, p) + distance == 0 with a unit normal; the positive side is where the normal points.
struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0;

    constexpr Plane() = default;
    // Plane through inPoint with the (normalised) normal.
    Plane(const Vector3& inNormal, const Vector3& inPoint) { SetNormalAndPosition(inNormal, inPoint); }
    Plane(const Vector3& inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    // Plane through a, b and c; the normal is Cross(b - a, c - a) normalised (clockwise seen from the
    // positive side in the left-handed space).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) { Set3Points(a, b, c); }

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
        normal = inNormal.Normalized();
        distance = -Vector3::Dot(normal, inPoint);
    }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
        normal = Vector3::Cross(b - a, c - a).Normalized();
        distance = -Vector3::Dot(normal, a);
    }
    void Flip() { normal = -normal; distance = -distance; }
    Plane Flipped() const { Plane p; p.normal = -normal; p.distance = -distance; return p; }
    void Translate(const Vector3& translation) { distance += Vector3::Dot(normal, translation); }
    static Plane Translate(Plane plane, const Vector3& translation) { plane.Translate(translation); return plane; }

    // Signed distance (positive on the normal's side).
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const {
        float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }

    // Distance along the ray to the plane. True when the ray hits the plane ahead of its origin
    // (enter > 0). A ray parallel to the plane gives false with enter = 0; a plane behind the origin
    // gives false with the negative distance in enter.
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Approximately(vdot, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Plane& p);

}  // namespace engine
