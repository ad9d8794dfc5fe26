#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// The 3D arrow floating by the player that points at the marked quest's target, bobbing along its
// own forward axis. It hides its own object as soon as the marked quest has no target; the scene
// that holds it decides when it shows again.
class DirectionArrow : public engine::Behaviour {
public:
    engine::Vector3 Shift{0, 2, 0};
    float AmpValue = 0.3f;
    float AnimSpeed = 0.4f;
    float animValue = 0;

    // Takes the player's aim offset again (a new body).
    void RefreshShift();
    engine::Vector3 CurrentShift() const { return currShift; }

    void Start() override { RefreshShift(); }
    void FixedUpdate() override;

private:
    engine::Vector3 currShift;
};
