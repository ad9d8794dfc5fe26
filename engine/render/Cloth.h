#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

// A cloth simulation's switches, held as state only (the window may animate it): enabled, and a
// restart count that a back end watches to put the cloth back to its rest pose.
class Cloth : public Behaviour {
public:
    float Stiffness() const { return stiffness_; }
    void SetStiffness(float s) { stiffness_ = s < 0 ? 0 : s > 1 ? 1 : s; }
    const Vector3& ExternalAcceleration() const { return externalAcceleration_; }
    void SetExternalAcceleration(const Vector3& a) { externalAcceleration_ = a; }
    // Puts the cloth back to its rest pose (the back end sees the count grow).
    void ClearTransformMotion() { ++restarts_; }
    int Restarts() const { return restarts_; }

private:
    float stiffness_ = 1.0f;
    Vector3 externalAcceleration_;
    int restarts_ = 0;
};

}  // namespace engine
