#pragma once
#include "engine/math/Vector3.h"

namespace camera {

// Angle and vector helpers of the camera modes. Angles are radians: yaw 0 along +z and positive
// toward +x, pitch positive up.
class Math {
public:
    // rotX = yaw, rotZ = pitch of the direction.
    static void ToSpherical(const engine::Vector3& dir, float& rotX, float& rotZ);
    // The unit direction of a yaw and a pitch.
    static void ToCartesian(float rotX, float rotZ, engine::Vector3& dir);
    static engine::Vector3 ToCartesian(float rotX, float rotZ) {
        engine::Vector3 dir;
        ToCartesian(rotX, rotZ, dir);
        return dir;
    }
    // (v.x, 0, v.z) normalised; zero when that part is 1e-5 long or less.
    static engine::Vector3 VectorXZ(const engine::Vector3& v);

    static float ExpN(float x, float n);
    // Where a lies in [min, max] as 0..1 (clamped); 1 when the range is empty.
    static float NormalizeValueInRange(float a, float min, float max);
    static float DeNormalizeValueInRange(float a, float min, float max);
    static bool IsInRange(float a, float min, float max);
    static float Sqr(float x) { return x * x; }
    // Brings an angle that is at most one turn off back into [-pi, pi].
    static void ToPIRange(float& angle);
    // val moved toward target by timeRel x speedPerSec, never past it.
    static float ConvergeToValue(float target, float val, float timeRel, float speedPerSec);

    template <class T>
    static void Swap(T& a, T& b) {
        T tmp = a;
        a = b;
        b = tmp;
    }
};

}  // namespace camera
