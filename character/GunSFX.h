#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// A muzzle effect object of the weapon manager (gunshots, laser shots): placed at the muzzle and
// aimed along the shot for each shot; its own particles (in it and its children) flash there.
class GunSFX : public engine::Behaviour {
public:
    int FlashParticles = 6;  // emitted by each particle system of the object per shot
    // Moves the object to `pos`, turns its forward axis to `direction` and bursts its particles.
    void Emit(const engine::Vector3& pos, const engine::Vector3& direction);
};
