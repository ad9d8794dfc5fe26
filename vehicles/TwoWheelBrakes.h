#pragma once
#include <cmath>

#include "engine/physics/WheelCollider.h"

// Both two-wheelers brake alike: a light drag with the throttle let go, the rear wheel harder than
// the front while pulling back (not reversing), free wheels otherwise. Missing wheels are skipped.
// Answers whether the rider is braking now.
inline bool ApplyTwoWheelBrakes(engine::WheelCollider* front, engine::WheelCollider* rear, float motorInput, float brake, bool reversing) {
    auto set = [&](float f, float r) {
        if (front) front->brakeTorque = f;
        if (rear) rear->brakeTorque = r;
    };
    if (std::fabs(motorInput) <= 0.05f) {
        set(brake / 25, brake / 25);
        return false;
    }
    if (motorInput < 0 && !reversing) {
        set(std::fabs(motorInput) / 5 * brake, brake * std::fabs(motorInput));
        return true;
    }
    set(0, 0);
    return false;
}
