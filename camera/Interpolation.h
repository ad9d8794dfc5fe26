#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace camera {

// Easing curves of the camera rig. t is not clamped.
class Interpolation {
public:
    // Eased with s = t + t^2 - t^3: full speed at the start, at rest at the end (0 at t = 0, 1 at t = 1).
    static float LerpS2(float a, float b, float t);
    static engine::Vector3 LerpS2(const engine::Vector3& a, const engine::Vector3& b, float t);
    static engine::Vector2 LerpS2(const engine::Vector2& a, const engine::Vector2& b, float t);

    // a (1 - t) + b t.
    static float Lerp(float a, float b, float t);
    // Smoothstep s = 3t^2 - 2t^3: at rest at both ends.
    static float LerpS(float a, float b, float t);
    static engine::Vector2 LerpS(const engine::Vector2& a, const engine::Vector2& b, float t);
    static engine::Vector3 LerpS(const engine::Vector3& a, const engine::Vector3& b, float t);
    // Weight w = 1 - t - t^2 + t^3, so b at t = 0 and a at t = 1: the same as LerpS2(b, a, t).
    static float LerpS3(float a, float b, float t);
    static engine::Vector2 LerpS3(const engine::Vector2& a, const engine::Vector2& b, float t);
    static engine::Vector3 LerpS3(const engine::Vector3& a, const engine::Vector3& b, float t);
    // e = t^n; b e + a (1 - e).
    static float LerpExpN(float a, float b, float t, float n);
    // Cubic ease in and out of b .. b + c over the duration d (t is the elapsed time).
    static float EaseInOutCubic(float t, float b, float c, float d);
    // The step next - prev, no longer than speed x dt.
    static engine::Vector3 InterpolateTowards(const engine::Vector3& prev, const engine::Vector3& next, float speed,
                                              float dt);
    // Cubic spline through four points, between y1 (t = 0) and y2 (t = 1).
    static engine::Vector3 Cubic(const engine::Vector3& y0, const engine::Vector3& y1, const engine::Vector3& y2,
                                 const engine::Vector3& y3, float t);
    // Catmull-Rom spline point between p1 (t = 0) and p2 (t = 1).
    static engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                      const engine::Vector3& p3, float t);
};

}  // namespace camera
