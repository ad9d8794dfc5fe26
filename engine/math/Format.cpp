// ToString() (short, fixed decimals, for logs) and operator<< (full precision, for test failures).
#include <cstdio>
#include <ostream>
#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

namespace {
// Formats into a stack buffer and allocates a larger string only when the text does not fit. The
// arguments pass through to snprintf, so their number and types must match the format.
template <typename... Args>
std::string Format(const char* fmt, Args... args) {
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, fmt, args...);
    // A negative count is an encoding error and yields an empty string.
    if (n < 0) return {};
    // The count leaves out the terminator, so 255 characters still fit while 256 were cut short
    // and need the second pass.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // Room for the terminator that snprintf writes; the resize afterwards drops it again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, args...);
    s.resize(static_cast<size_t>(n));
    return s;
}
// The floating-point conversions in a format expect double. Widening a float is exact, so no
// digits change.
double D(float f) { return static_cast<double>(f); }
}  // namespace

// Two decimals can make different values look alike: 0.001 and 0.004 both print as 0.00.
std::string Vector2::ToString() const { return Format("(%.2f, %.2f)", D(x), D(y)); }
std::string Vector3::ToString() const { return Format("(%.2f, %.2f, %.2f)", D(x), D(y), D(z)); }
std::string Vector4::ToString() const { return Format("(%.2f, %.2f, %.2f, %.2f)", D(x), D(y), D(z), D(w)); }
// Components of a unit quaternion lie within -1..1, where two decimals would hide small rotations.
std::string Quaternion::ToString() const { return Format("(%.5f, %.5f, %.5f, %.5f)", D(x), D(y), D(z), D(w)); }
std::string Color::ToString() const { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", D(r), D(g), D(b), D(a)); }
// The bytes are promoted to int in the variadic call, which is what %d needs.
std::string Color32::ToString() const { return Format("RGBA(%d, %d, %d, %d)", r, g, b, a); }
std::string Rect::ToString() const {
    return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", D(x), D(y), D(width), D(height));
}
std::string Bounds::ToString() const {
    return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}
std::string Ray::ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }
std::string Plane::ToString() const {
    return "(normal:" + normal.ToString() + ", distance:" + Format("%.2f", D(distance)) + ")";
}
// Each row ends in a newline, the last one included.
std::string Matrix4x4::ToString() const {
    std::string s;
    for (int r = 0; r < 4; ++r)
        s += Format("%.5f\t%.5f\t%.5f\t%.5f\n", D((*this)(r, 0)), D((*this)(r, 1)), D((*this)(r, 2)), D((*this)(r, 3)));
    return s;
}

// Nine significant digits are enough to tell any two different floats apart: 0.1f prints as
// 0.100000001. The digits come from the format, so the stream's precision setting has no effect on
// them.
std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << Format("(%.9g, %.9g)", D(v.x), D(v.y)); }
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << Format("(%.9g, %.9g, %.9g)", D(v.x), D(v.y), D(v.z));
}
std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << Format("(%.9g, %.9g, %.9g, %.9g)", D(v.x), D(v.y), D(v.z), D(v.w));
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << Format("(%.9g, %.9g, %.9g, %.9g)", D(q.x), D(q.y), D(q.z), D(q.w));
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << Format("RGBA(%.9g, %.9g, %.9g, %.9g)", D(c.r), D(c.g), D(c.b), D(c.a));
}
// The components are whole numbers, so the short form already loses nothing.
std::ostream& operator<<(std::ostream& os, const Color32& c) { return os << c.ToString(); }
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << Format("(x:%.9g, y:%.9g, width:%.9g, height:%.9g)", D(r.x), D(r.y), D(r.width), D(r.height));
}
// Streams the vectors rather than calling their ToString, which would cut them to two decimals.
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center << ", Extents: " << b.extents;
}
std::ostream& operator<<(std::ostream& os, const Ray& r) { return os << "Origin: " << r.origin << ", Dir: " << r.direction; }
std::ostream& operator<<(std::ostream& os, const Plane& p) {
    return os << "(normal:" << p.normal << ", distance:" << Format("%.9g", D(p.distance)) << ")";
}
// Laid out like ToString, one row per line, but with enough digits to show why two matrices
// differ.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        os << Format("%.9g\t%.9g\t%.9g\t%.9g\n", D(m(r, 0)), D(m(r, 1)), D(m(r, 2)), D(m(r, 3)));
    return os;
}

}  // namespace engine
