#pragma once
#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// Half-line from origin along direction. The constructor normalises the direction (a zero direction
// stays zero); assigning the field directly keeps what is assigned.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Ray& r);

}  // namespace engine
